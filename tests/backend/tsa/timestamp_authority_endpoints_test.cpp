// The authority's public root route, which a third party takes as the trust anchor of the stand-in's tokens.
#include "backend_client.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <vector>

using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

// The certificates of a PEM text, in order, up to the first block that is not one.
std::vector<X509*> certificatesOf(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    std::vector<X509*> certificates;
    while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        certificates.push_back(certificate);
    }
    BIO_free(bio);
    return certificates;
}

TEST(TimestampAuthorityRoot, IsPublicAndServesTheAuthoritysRootCertificateAlone) {
    // Without the control interface: a third party has only the public routes.
    BackendClient backend(false);
    const auto reply = backend.client->Get("/tsa/root.pem");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/x-pem-file");
    EXPECT_EQ(reply->body, backend.server->anchoring().authority().rootCertificatePem());
    EXPECT_EQ(reply->body.find("PRIVATE KEY"), std::string::npos);

    const std::vector<X509*> certificates = certificatesOf(reply->body);
    ASSERT_EQ(certificates.size(), 1u);
    X509* root = certificates.front();
    // A self-signed CA: the anchor, not the signing certificate the tokens carry.
    EXPECT_EQ(X509_check_issued(root, root), X509_V_OK);
    EXPECT_EQ(X509_check_ca(root), 1);
    X509_free(root);
}

TEST(TimestampAuthorityRoot, OtherMethodsAndPathsUnderItAreNotServed) {
    BackendClient backend(false);
    const struct {
        const char* name;
        httplib::Result reply;
    } cases[] = {
        {"POST", backend.client->Post("/tsa/root.pem", "x", "text/plain")},
        {"the key's file name", backend.client->Get("/tsa/tsa_key.pem")},
        {"a path below", backend.client->Get("/tsa/root.pem/x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.reply);
        EXPECT_EQ(c.reply->status, 404);
        EXPECT_EQ(c.reply->body.find("PRIVATE KEY"), std::string::npos);
    }
}

} // namespace QV_UNIT_ID
} // namespace
