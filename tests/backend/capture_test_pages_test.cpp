/*
 * Fetches a chain of three static resources and checks status, content type and a piece of content
 * that ties each page to the next: the first links to the second, the second names the image, and
 * the image holds an SVG tag.
 */
#include "backend_client.h"

#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::testing::BackendClient;

TEST(CaptureTestPages, TheFirstPageLinksToTheSecondWhichShowsAnImageThatIsServed) {
    BackendClient backend(false);
    const struct {
        const char* path;
        const char* type;
        const char* holds;
    } cases[] = {
        {"/capture-test/", "text/html; charset=utf-8", R"(href="/capture-test/image.html")"},
        {"/capture-test/image.html", "text/html; charset=utf-8", R"(src="/capture-test/seal.svg")"},
        {"/capture-test/seal.svg", "image/svg+xml", "<svg "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = backend.client->Get(c.path);
        // The reply is dereferenced below, so a failed transfer ends the test here.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.type);
        EXPECT_NE(reply->body.find(c.holds), std::string::npos) << reply->body;
    }
    EXPECT_EQ(backend.client->Get("/capture-test/missing.html")->status, 404);
}

} // namespace QV_UNIT_ID
} // namespace
