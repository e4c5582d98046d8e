/*
 * Draws one notarisation record as a card that starts as two header lines and gains its detail
 * rows and password panel on first opening. A tap runs setOpen, which builds the body once and
 * afterwards just shows or hides it. render takes this record's part of the screen state, keeps it
 * and redraws the panel if the card is open. The card does not change that state itself: its
 * buttons call the given actions, and a password shown or hidden comes back through a later
 * render.
 */
#include "vault/screens/vault_proof_card.h"

#include "format/date_time_text.h"
#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/format_file_size_short.h"
#include "vault/display/pqc_algorithm_label.h"
#include "vault/screens/vault_view_values.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/text_label.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::vault {

namespace {

using framework::AppButton;
using framework::Palette;
using framework::TextStyles;
using framework::translationKey;

// A closed card's line: coloured through its palette, since a style sheet per label would make a long
// list slow to build.
framework::PlainLabel* headerLabel(const QString& name, const QString& text, const QFont& font,
                                   const QColor& colour) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(name);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// takeAt hands over the item but not the widget it points to, so both are deleted here. An item
// that is a nested layout has no widget, and the widgets placed in that layout would survive it.
void clearLayout(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

// The base class is initialised first, so record.fileHash is read before record is moved into
// m_record; the body below must use m_record. The localisation is kept by reference and used again
// when the card opens, so it must outlive the card.
VaultProofCard::VaultProofCard(VaultForm form, notarisation::NotarisationRecord record,
                               const framework::Localisation& localisation, Actions actions, QWidget* parent)
    : TappableCard(QStringLiteral("vaultProofCard_") + record.fileHash, parent)
    , m_form(form)
    , m_record(std::move(record))
    , m_localisation(localisation)
    , m_actions(std::move(actions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    column->addWidget(
        headerLabel(QStringLiteral("vaultProofTitle"), m_record.title, TextStyles::label(), Palette::ink));
    const QString date = framework::DateTimeText::shortDateTime(
        QDateTime::fromMSecsSinceEpoch(m_record.timestamp), m_localisation.language());
    // A 64-character SHA-256 in hex is cut to its first 10 characters for this line; the opened
    // body shows and copies the whole hash. left() returns a shorter text unchanged.
    const QString shortHash = m_record.fileHash.left(10);
    const QString line =
        m_form == VaultForm::mobile
            ? m_localisation.tr("ui.local_vault_screen.date_hash", {{QStringLiteral("formattedDate"), date},
                                                                    {QStringLiteral("fileHash"), shortHash}})
            : m_localisation.tr("ui.local_vault_desktop_layout.date_hash",
                                {{QStringLiteral("date"), date}, {QStringLiteral("fileHash"), shortHash}});
    column->addWidget(
        headerLabel(QStringLiteral("vaultProofDateHash"), line, TextStyles::caption(), Palette::mutedText));
    connect(this, &TappableCard::tapped, this, [this] { setOpen(!isOpen()); });
}

// Opening has a fixed order: build the body if there is none, show it, then draw the password
// panel, which needs the layout that buildBody made. Closing a card that was never opened does
// nothing. The panel is brought up to date at each opening because render skips closed cards, and
// the password may have been shown or hidden meanwhile.
void VaultProofCard::setOpen(bool open) {
    if (open && m_body == nullptr) {
        buildBody();
    }
    if (m_body != nullptr) {
        m_body->setVisible(open);
    }
    if (open) {
        renderPassword();
    }
}

// Both fields are updated even for a closed card, so that setOpen can later draw from them without
// the state. value() gives a null string for a fingerprint with no entry, which renderPassword
// treats like an empty one.
void VaultProofCard::render(const VaultScreenState& state) {
    m_passwordShown = state.shownPasswordIds.contains(m_record.fileHash);
    m_password = state.revealedPasswords.value(m_record.fileHash);
    if (isOpen()) {
        renderPassword();
    }
}

// Returns a row without a parent; the layout the caller adds it to gives it one. The name is a
// prefix for the parts: vaultProofHash gives vaultProofHashRow, vaultProofHashLabel and
// vaultProofHashCopy, while the value's own label keeps the plain name.
QWidget* VaultProofCard::valueRow(const QString& name, const QString& label, const QString& value,
                                  bool monospace, const QString& copyLabel, const QString& copyValue) {
    auto* row = new QWidget();
    row->setObjectName(name + QStringLiteral("Row"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(framework::textLabel(name + QStringLiteral("Label"), label, TextStyles::caption(),
                                           Palette::mutedText));
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    auto* text = framework::textLabel(name, value, monospace ? TextStyles::monospace() : TextStyles::body(),
                                      Palette::ink);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(text, 1);
    if (!copyLabel.isEmpty()) {
        auto* copy = new AppButton(name + QStringLiteral("Copy"),
                                   m_form == VaultForm::mobile
                                       ? m_localisation.tr("ui.local_vault_screen.copier")
                                       : m_localisation.tr("ui.local_vault_desktop_layout.copier"),
                                   AppButton::Kind::text);
        // The text to copy is fixed when the row is built. The test is isNull, not isEmpty: a
        // copyValue left out is null and falls back to the shown value, while an empty but
        // non-null one is copied as it is.
        connect(copy, &QPushButton::clicked, this,
                [this, copied = copyValue.isNull() ? value : copyValue, copyLabel] {
                    m_actions.copy({copied, copyLabel, false});
                });
        line->addWidget(copy, 0, Qt::AlignTop);
    }
    column->addLayout(line);
    return row;
}

// Runs once, from setOpen, while m_body is null; a second call would add another body below the
// first. The rows are made first and placed afterwards, since the two forms arrange the same seven
// rows differently. The password panel gets its title here, and renderPassword fills in the rest.
void VaultProofCard::buildBody() {
    const bool mobile = m_form == VaultForm::mobile;
    const auto key = [this](const char* mobileKey, const char* desktopKey) {
        return m_localisation.tr(formKey(m_form, mobileKey, desktopKey));
    };
    m_body = new QWidget();
    m_body->setObjectName(QStringLiteral("vaultProofBody"));
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 8, 0, 0);
    body->setSpacing(10);

    // The mobile flag doubles as valueRow's monospace argument: this row and the next three are
    // monospaced on mobile and in the body font on desktop. Their empty copy label leaves them
    // without a copy button.
    QWidget* description = valueRow(QStringLiteral("vaultProofDescription"),
                                    key(translationKey("ui.local_vault_screen.description"),
                                        translationKey("ui.local_vault_desktop_layout.description")),
                                    m_record.description, mobile, {});
    QWidget* fileName = valueRow(QStringLiteral("vaultProofFileName"),
                                 key(translationKey("ui.local_vault_screen.fichier_original"),
                                     translationKey("ui.local_vault_desktop_layout.fichier_original")),
                                 m_record.fileName, mobile, {});
    QWidget* size = valueRow(QStringLiteral("vaultProofSize"),
                             key(translationKey("ui.local_vault_screen.poids_du_document"),
                                 translationKey("ui.local_vault_desktop_layout.poids")),
                             formatFileSizeShort(m_localisation, m_record.fileSize), mobile, {});
    QWidget* algorithm = valueRow(QStringLiteral("vaultProofAlgorithm"),
                                  key(translationKey("ui.local_vault_screen.algorithme_pqc"),
                                      translationKey("ui.local_vault_desktop_layout.algorithme_pqc")),
                                  m_record.pqcAlgorithm, mobile, {});
    const QString hashLabel = key(translationKey("ui.local_vault_screen.empreinte_sha_256"),
                                  translationKey("ui.local_vault_desktop_layout.empreinte_sha_256"));
    QWidget* hash = valueRow(QStringLiteral("vaultProofHash"), hashLabel, m_record.fileHash, true,
                             mobile ? hashLabel : QStringLiteral("SHA-256"));
    // An absent txid and an empty one count the same: the row shows the not-available text, and
    // the empty copy label keeps that text from being offered for copying.
    const bool hasTxid = m_record.txid && !m_record.txid->isEmpty();
    const QString txidLabel = key(translationKey("ui.local_vault_screen.blockchain_txid"),
                                  translationKey("ui.local_vault_desktop_layout.txid_blockchain"));
    QWidget* txid =
        valueRow(QStringLiteral("vaultProofTxid"), txidLabel,
                 hasTxid ? *m_record.txid
                         : key(translationKey("ui.local_vault_screen.non_disponible_preuve_uniquement"),
                               translationKey("ui.local_vault_desktop_layout.non_disponible")),
                 true,
                 !hasTxid ? QString()
                 : mobile ? txidLabel
                          : QStringLiteral("TXID"));
    const QString algorithmName = pqcAlgorithmLabel(m_record.pqcAlgorithm);
    // The row shows a shortened signature, but the last argument is the whole one, so the copy
    // button does not copy the shortened text. The label needs a parameter, which the key lambda
    // cannot pass, so it calls tr directly.
    QWidget* signature =
        valueRow(QStringLiteral("vaultProofSignature"),
                 mobile ? m_localisation.tr("ui.local_vault_screen.signature",
                                            {{QStringLiteral("PqcService"), algorithmName}})
                        : m_localisation.tr("ui.local_vault_desktop_layout.signature",
                                            {{QStringLiteral("PqcService"), algorithmName}}),
                 mobile ? vault_view::shortenedSignature(m_record.signature, 20, QStringLiteral("..."))
                        : vault_view::shortenedSignature(m_record.signature, 24, QStringLiteral("…")),
                 true,
                 key(translationKey("ui.local_vault_screen.signature_pqc"),
                     translationKey("ui.local_vault_desktop_layout.signature_pqc")),
                 m_record.signature);
    if (mobile) {
        for (QWidget* row : {description, fileName, size, algorithm, hash, txid, signature}) {
            body->addWidget(row);
        }
    } else {
        auto* columns = new QHBoxLayout();
        columns->setSpacing(24);
        auto* left = new QVBoxLayout();
        auto* right = new QVBoxLayout();
        left->setSpacing(10);
        right->setSpacing(10);
        for (QWidget* row : {description, fileName, size, algorithm}) {
            left->addWidget(row);
        }
        for (QWidget* row : {hash, txid, signature}) {
            right->addWidget(row);
        }
        // The columns hold four and three rows; the stretches take up the spare height so that
        // both start at the top.
        left->addStretch();
        right->addStretch();
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        body->addLayout(columns);
    }

    m_passwordRow = new QWidget();
    m_passwordRow->setObjectName(QStringLiteral("vaultProofPasswordPanel"));
    // Makes the plain widget paint its style sheet's background. The selector names the panel's
    // id, so the labels and buttons inside do not take on the background and rounded corners.
    m_passwordRow->setAttribute(Qt::WA_StyledBackground);
    m_passwordRow->setStyleSheet(
        QStringLiteral("#vaultProofPasswordPanel { background: %1; border-radius: 8px; }")
            .arg(Palette::paper.name()));
    auto* panel = new QVBoxLayout(m_passwordRow);
    panel->setContentsMargins(12, 10, 12, 10);
    panel->setSpacing(6);
    panel->addWidget(framework::textLabel(
        QStringLiteral("vaultProofPasswordTitle"),
        key(translationKey("ui.local_vault_screen.mot_de_passe_de_dechiffrement"),
            translationKey("ui.local_vault_desktop_layout.mot_de_passe_de_dechiffrement")),
        TextStyles::label(), Palette::ink));
    // An inner layout apart from the title, so renderPassword can clear all of it and leave the
    // title in place.
    m_passwordPanel = new QVBoxLayout();
    m_passwordPanel->setSpacing(6);
    panel->addLayout(m_passwordPanel);
    body->addWidget(m_passwordRow);
    layout()->addWidget(m_body);
}

// Compares the wanted pair of shown flag and password with the one drawn last and rebuilds the
// panel only if they differ. Going from {false, ""} to {true, "abc"} replaces the show button with
// the password line; another render with the same pair returns at once and leaves the widgets, and
// text selected in them, alone. m_drawn starts without a value, so the first call after buildBody
// draws.
void VaultProofCard::renderPassword() {
    const std::pair<bool, QString> wanted{m_passwordShown, m_password};
    if (m_passwordPanel == nullptr || m_drawn == wanted) {
        return;
    }
    m_drawn = wanted;
    clearLayout(*m_passwordPanel);
    const bool mobile = m_form == VaultForm::mobile;
    if (!m_passwordShown) {
        auto* show =
            new AppButton(QStringLiteral("vaultProofShowPassword"),
                          m_localisation.tr(formKey(
                              m_form, translationKey("ui.local_vault_screen.afficher_le_mot_de_passe"),
                              translationKey("ui.local_vault_desktop_layout.afficher"))),
                          AppButton::Kind::outlined);
        connect(show, &QPushButton::clicked, this, [this] { m_actions.togglePassword(m_record); });
        m_passwordPanel->addWidget(show, 0, Qt::AlignLeading);
        return;
    }
    // A widget around the row, not a bare nested layout: clearLayout deletes the widgets it finds
    // directly in the panel, and this one takes its label and buttons with it.
    auto* line = new QWidget();
    line->setObjectName(QStringLiteral("vaultProofPasswordLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // An empty password means that none is stored: a muted text takes its place and there is no
    // copy button.
    const bool stored = !m_password.isEmpty();
    auto* value = framework::textLabel(
        QStringLiteral("vaultProofPassword"),
        stored ? m_password : m_localisation.tr("ui.local_vault_screen.non_enregistre"),
        stored ? TextStyles::monospace() : TextStyles::body(), stored ? Palette::ink : Palette::mutedText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(value, 1);
    if (stored) {
        auto* copy =
            new AppButton(QStringLiteral("vaultProofPasswordCopy"),
                          m_localisation.tr(formKey(m_form, translationKey("ui.local_vault_screen.copier"),
                                                    translationKey("ui.local_vault_desktop_layout.copier"))),
                          AppButton::Kind::text);
        const QString label =
            m_localisation.tr(formKey(m_form, translationKey("ui.local_vault_screen.mot_de_passe"),
                                      translationKey("ui.local_vault_desktop_layout.mot_de_passe")));
        // The password is read from m_password at the click. The final true marks the request as
        // secret, which VaultTabs::copy passes on as sensitive; the buttons of valueRow pass
        // false.
        connect(copy, &QPushButton::clicked, this, [this, label] {
            m_actions.copy({m_password, label, true});
        });
        row->addWidget(copy);
    }
    auto* hide =
        new AppButton(QStringLiteral("vaultProofHidePassword"),
                      m_localisation.tr(formKey(m_form, translationKey("ui.local_vault_screen.masquer"),
                                                translationKey("ui.local_vault_desktop_layout.masquer"))),
                      AppButton::Kind::text);
    connect(hide, &QPushButton::clicked, this, [this] { m_actions.hidePassword(m_record.fileHash); });
    row->addWidget(hide);
    m_passwordPanel->addWidget(line);
    if (mobile) {
        m_passwordPanel->addWidget(
            framework::textLabel(QStringLiteral("vaultProofPasswordNote"),
                                 m_localisation.tr("ui.local_vault_screen.ce_mot_de_passe_a"),
                                 TextStyles::caption(), Palette::mutedText));
    }
}

} // namespace quorvantis::vault

#include "moc_vault_proof_card.cpp"
