/*
 * Queries the store once for FAQ entries and turns the documents into a sorted list. A document
 * has to pass a check of its status and one of its texts before it is kept.
 */
#include "shell/help/load_faq_items.h"

#include "hosted/documents/collection_reference.h"
#include "hosted/documents/firebase_firestore.h"
#include "shell/help/faq_text.h"

#include <algorithm>

namespace quorvantis::shell {

namespace {
const QString kPublished = QStringLiteral("publie");
} // namespace

QCoro::Task<QList<FaqItem>> loadFaqItems(framework::documents::FirebaseFirestore& store) {
    const framework::documents::Query published =
        store.collection(QStringLiteral("faq"))
            .where(QStringLiteral("statut"), QStringLiteral("=="), kPublished);
    const framework::documents::QuerySnapshot snapshot = co_await published.get();
    QList<FaqItem> items;
    for (const framework::documents::DocumentSnapshot& document : snapshot.docs()) {
        const QCborValue status = document.data().value(QStringLiteral("statut"));
        // Checked again on the received data, so a document whose status is missing or not a
        // string is dropped too.
        if (!status.isString() || status.toString() != kPublished) {
            continue;
        }
        FaqItem item = FaqItem::fromMap(document.data());
        const QString french = QStringLiteral("fr");
        // The English text stands in only when the "fr" entry is missing; an "fr" entry that is
        // empty drops the item.
        if (faqText(item.questions, french).isEmpty() || faqText(item.answers, french).isEmpty()) {
            continue;
        }
        items.append(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const FaqItem& a, const FaqItem& b) { return a.ordre < b.ordre; });
    co_return items;
}

} // namespace quorvantis::shell
