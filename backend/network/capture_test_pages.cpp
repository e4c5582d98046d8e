/*
 * Serves two small HTML pages and an SVG image from text held in the program, so a web capture can
 * be tried without outside content. registerRoutes gives each text its path and content type
 * through serve. The pages refer to each other and to the image by absolute path, so a route and
 * the links to it must change together.
 */
#include "network/capture_test_pages.h"

namespace quorvantis::backend {

namespace {

constexpr const char* kFirstPage = R"(<!DOCTYPE html>
<html lang="fr"><head><meta charset="utf-8"><title>Page d'essai de constat</title></head>
<body style="font-family: sans-serif; margin: 40px; background: #f5f5f0">
<h1>Page d'essai de constat</h1>
<p id="capture-test-marker">Cette page sert à essayer la capture de pages web du client local.</p>
<p><a id="capture-test-link" href="/capture-test/image.html">Page suivante, avec une image</a></p>
</body></html>
)";

constexpr const char* kImagePage = R"(<!DOCTYPE html>
<html lang="fr"><head><meta charset="utf-8"><title>Page d'essai avec une image</title></head>
<body style="font-family: sans-serif; margin: 40px; background: #f5f5f0">
<h1>Page d'essai avec une image</h1>
<p><img id="capture-test-image" src="/capture-test/seal.svg" width="240" height="160" alt="Sceau d'essai"></p>
<p><a href="/capture-test/">Retour à la première page</a></p>
</body></html>
)";

// Drawn at 240 by 160, the size the image page gives its img element, so it appears unscaled.
constexpr const char* kSeal =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="160" viewBox="0 0 240 160">
<rect width="240" height="160" fill="#557A61"/>
<circle cx="120" cy="80" r="56" fill="#D4AF37"/>
<text x="120" y="88" font-family="sans-serif" font-size="22" text-anchor="middle" fill="#ffffff">ESSAI</text>
</svg>
)";

void serve(httplib::Server& server, const char* path, const char* body, const char* type) {
    // The handler keeps bare pointers and runs long after this call returns. That works for string
    // literals, which live as long as the program; a temporary string's text would be gone.
    server.Get(path, [body, type](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_content(body, type);
    });
}

} // namespace

void CaptureTestPages::registerRoutes(httplib::Server& server) {
    serve(server, "/capture-test/", kFirstPage, "text/html; charset=utf-8");
    serve(server, "/capture-test/image.html", kImagePage, "text/html; charset=utf-8");
    serve(server, "/capture-test/seal.svg", kSeal, "image/svg+xml");
}

} // namespace quorvantis::backend
