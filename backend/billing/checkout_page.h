#pragma once

#include "billing/checkout_store.h"

#include <string>

namespace quorvantis::backend {

// The stand-in's payment pages, plain HTML in French: the checkout's pack and amount with a "Payer"
// button, and the pages that follow.
class CheckoutPage {
public:
    static std::string payment(const CheckoutStore::Checkout& checkout);
    static std::string paid();
    static std::string alreadyPaid();
    static std::string missing();

    // "9.90 €".
    static std::string amountText(std::int64_t cents);
};

} // namespace quorvantis::backend
