/*
 * Stores FAQ documents through the fixture and checks what loadFaqItems makes of them: which
 * documents become items, in what order, and with which texts. Questions and answers are kept as
 * maps from language code to text, and faqText picks from such a map with its fallbacks at display
 * time. A malformed document therefore shows up either as a missing item, a missing map entry or
 * an exception from the load.
 */
#include "errors/format_error.h"
#include "help_support_fixture.h"
#include "shell/help/faq_text.h"
#include "shell/help/load_faq_items.h"

namespace framework = quorvantis::framework;
using nlohmann::json;
using quorvantis::shell::FaqItem;
using quorvantis::shell::faqText;
using quorvantis::shell::loadFaqItems;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

class LoadFaqItemsTest : public quorvantis::testing::HelpSupportFixture {
protected:
    // Runs the coroutine to its end, so the tests get a plain list, and an exception from the load
    // reaches them as an ordinary throw.
    QList<FaqItem> load() { return runTask(loadFaqItems(documentStore)); }

    // Takes the fields by value, so a caller can reuse its own object, which stays without a
    // status.
    static json published(json fields) {
        fields["statut"] = text("publie");
        return fields;
    }
};

TEST_F(LoadFaqItemsTest, EachLanguageFallsBackToEnglishThenFrenchAndItemsNeedAFrenchOrEnglishText) {
    putFaq("a-both", published({{"ordre", {{"integerValue", "1"}}},
                                {"question_fr", text("Question ?")},
                                {"answer_fr", text("Réponse.")},
                                {"question_en", text("Question?")},
                                {"answer_en", text("Answer.")}}));
    putFaq("b-german-only", published({{"ordre", {{"integerValue", "2"}}},
                                       {"question_de", text("Frage?")},
                                       {"answer_de", text("Antwort.")}}));
    putFaq("c-blank-french-answer", published({{"ordre", {{"integerValue", "3"}}},
                                               {"question_fr", text("Vide ?")},
                                               {"answer_fr", text("  \n ")}}));
    // The question exists in French alone and the answer in English alone, and the item is still
    // kept: the two texts need not share a language. Their outer white space is cut off.
    putFaq("d-blank-french-answer-english-one", published({{"ordre", {{"integerValue", "4"}}},
                                                           {"question_fr", text("  Anglais ? ")},
                                                           {"answer_fr", text(" ")},
                                                           {"answer_en", text("\tIn English. ")}}));
    const QList<FaqItem> items = load();
    // Documents b and c drop out, one having neither a French nor an English text and the other a
    // blank answer. Stops the test before items[0] and items[1] are read from a shorter list.
    ASSERT_EQ(items.size(), 2);

    // German and Arabic take English before French, as the first item shows. Question and answer
    // fall back separately, so the second item in French pairs a French question with an English
    // answer.
    const struct Case {
        const char* language;
        QString firstQuestion, firstAnswer, secondQuestion, secondAnswer;
    } cases[] = {
        {"fr", "Question ?", "Réponse.", "Anglais ?", "In English."},
        {"en", "Question?", "Answer.", "Anglais ?", "In English."},
        {"de", "Question?", "Answer.", "Anglais ?", "In English."},
        {"ar", "Question?", "Answer.", "Anglais ?", "In English."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        EXPECT_EQ(faqText(items[0].questions, language), c.firstQuestion);
        EXPECT_EQ(faqText(items[0].answers, language), c.firstAnswer);
        EXPECT_EQ(faqText(items[1].questions, language), c.secondQuestion);
        EXPECT_EQ(faqText(items[1].answers, language), c.secondAnswer);
    }
    // The blank French answer is left out rather than kept empty.
    EXPECT_EQ(items[1].answers, (QMap<QString, QString>{{"en", "In English."}}));
    // With no text in any language the result is an empty string, not an error.
    EXPECT_EQ(faqText({}, QStringLiteral("fr")), QString());
}

TEST_F(LoadFaqItemsTest, ItemsComeByOrdreWithAbsentAsZeroAndFractionsCut) {
    const json texts = {{"question_fr", text("Q")}, {"answer_fr", text("R")}};
    // Fractions are cut towards zero: 1.7 becomes 1 and -1.5 becomes -1, where rounding down would
    // give -2.
    const struct Document {
        const char* id;
        json ordre; // null: no "ordre" key at all
    } documents[] = {
        {"a-two", {{"integerValue", "2"}}},           {"b-absent", nullptr},
        {"c-one", {{"integerValue", "1"}}},           {"d-one-point-seven", {{"doubleValue", 1.7}}},
        {"e-null", {{"nullValue", nullptr}}},         {"f-minus-one-point-five", {{"doubleValue", -1.5}}},
        {"g-two-point-zero", {{"doubleValue", 2.0}}},
    };
    for (const Document& d : documents) {
        json fields = published(texts);
        // The question carries the document's id, so the order of the items can be read back from
        // their French texts.
        fields["question_fr"] = text(d.id);
        // Keeps two cases apart: b-absent has no such field, while e-null stores an explicit null.
        // Both count as 0.
        if (!d.ordre.is_null()) {
            fields["ordre"] = d.ordre;
        }
        putFaq(d.id, fields);
    }
    QStringList order;
    QList<qint64> ordres;
    for (const FaqItem& item : load()) {
        order.append(item.questions.value(QStringLiteral("fr")));
        ordres.append(item.ordre);
    }
    // Equal ordres keep the store's order of document names.
    EXPECT_EQ(order, QStringList({"f-minus-one-point-five", "b-absent", "e-null", "c-one",
                                  "d-one-point-seven", "a-two", "g-two-point-zero"}));
    EXPECT_EQ(ordres, (QList<qint64>{-1, 0, 0, 1, 1, 2, 2}));
}

TEST_F(LoadFaqItemsTest, OnlyPublishedDocumentsAreReadAndAnOrdreThatIsNoNumberFailsTheLoad) {
    const json texts = {{"question_fr", text("Q")}, {"answer_fr", text("R")}};
    json draft = texts;
    draft["statut"] = text("brouillon");
    // The same value makes a published document fail the load at the end of this test; here it
    // must do no harm, because a draft is left out.
    draft["ordre"] = text("x");
    putFaq("draft-with-bad-ordre", draft);
    putFaq("no-status", texts);
    json numericStatus = texts;
    numericStatus["statut"] = {{"integerValue", "1"}};
    putFaq("numeric-status", numericStatus);
    // Hides the fixture's helper of the same name within this test, so the status is set by hand.
    json published = texts;
    published["statut"] = text("publie");
    published["question_en"] = {{"integerValue", "7"}};
    published["answer_"] = text("sans code");
    putFaq("published", published);

    const QList<FaqItem> items = load();
    ASSERT_EQ(items.size(), 1);
    // A value that is no text is ignored; the language code is whatever follows the prefix.
    EXPECT_EQ(items[0].questions, (QMap<QString, QString>{{"fr", "Q"}}));
    EXPECT_EQ(items[0].answers, (QMap<QString, QString>{{"fr", "R"}, {"", "sans code"}}));

    // Unlike a question that is not text, a bad ordre is not skipped: the whole load throws and
    // returns no items.
    published["ordre"] = text("x");
    putFaq("published", published);
    EXPECT_THROW(load(), framework::FormatError);
}

} // namespace QV_UNIT_ID
} // namespace
