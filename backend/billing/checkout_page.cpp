/*
 * Builds the HTML answers of the payment flow as strings, without touching any store. Each public
 * page fills in a title and a body, and a shared frame puts the title both in the head and in the
 * heading.
 */
#include "billing/checkout_page.h"

#include <cstdio>

namespace quorvantis::backend {

namespace {

// Every text placed here is the stand-in's own (pack names, amounts, ids of 32 hex digits): none needs
// escaping.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head>\n<body style=\"font-family: sans-serif; max-width: 32em; margin: 3em "
           "auto\">\n<h1>" +
           title + "</h1>\n" + body + "</body></html>\n";
}

} // namespace

// Needs a checkout whose pack is not null, since the name is read through it. The form posts to a
// path that carries the checkout's id, so the payment request needs no other field.
std::string CheckoutPage::payment(const CheckoutStore::Checkout& checkout) {
    const std::string pay = "/checkout/" + checkout.id + "/pay";
    return page("Paiement Quorvantis",
                "<p>Offre : <strong id=\"pack\">" + std::string(checkout.pack->displayName) +
                    "</strong></p>\n" + "<p>Montant : <strong id=\"amount\">" +
                    amountText(checkout.amountCents) + "</strong></p>\n" + "<form method=\"post\" action=\"" +
                    pay + "\"><button id=\"pay\" type=\"submit\">Payer</button>" + "</form>\n");
}

std::string CheckoutPage::paid() {
    return page("Paiement reçu", "<p>Merci. Vous pouvez revenir à l'application.</p>\n");
}

std::string CheckoutPage::alreadyPaid() {
    return page("Paiement déjà reçu", "<p>Ce paiement a déjà été réglé.</p>\n");
}

std::string CheckoutPage::missing() {
    return page("Paiement introuvable", "<p>Ce paiement n'existe pas.</p>\n");
}

std::string CheckoutPage::amountText(std::int64_t cents) {
    char text[32];
    // The remainder is padded to two digits: 1905 cents gives 19 and 05, hence "19.05", where
    // plain digits would read "19.5". The escaped bytes are the euro sign in UTF-8, the charset
    // the page declares.
    std::snprintf(text, sizeof text, "%lld.%02lld \xE2\x82\xAC", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return text;
}

} // namespace quorvantis::backend
