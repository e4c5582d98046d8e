/*
 * Builds the sheet of one shared proof from its metadata and, where there is one, its notarisation
 * record. The constructor lays out the sections once; the key box and the file list are then
 * redrawn by showKey and showFiles from the state held in the SharedProofFiles child. Buttons
 * change or load that state through the child, and its changed signal leads back to the two redraw
 * methods. These write through pointers that secretBody and filesBody set, so both sections must
 * exist before the first redraw and before loading starts.
 */
#include "workspaces/widgets/shared_proof_details.h"

#include "localisation/localisation.h"
#include "navigation/sheet_close_button.h"
#include "navigation/snack_bar.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/format_file_size_short.h"
#include "vault/display/pqc_algorithm_label.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/elided_label.h"
#include "widgets/scrollable_column.h"
#include "widgets/wrap_layout.h"
#include "workspaces/widgets/file_type_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

constexpr QColor kDetailsBackground{0xF5, 0xF5, 0xF0};
constexpr QColor kGold{0xD4, 0xAF, 0x37};
constexpr QColor kKeyRed{0xC5, 0x39, 0x29};

// Plain text format matters because titles, descriptions, tags and file names come from the proof:
// QLabel's automatic detection would otherwise render anything that looks like HTML. The colour is
// set through the style sheet, so a caller that sets another sheet on the label replaces it and
// has to repeat the colour.
QLabel* textLabel(const QString& objectName, const QString& text, const QFont& font, const QColor& color,
                  bool wrap = true) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

QFont bold(QFont font) {
    font.setBold(true);
    return font;
}

// With a glyph as its whole text the button needs words elsewhere, so the tooltip doubles as the
// accessible name for screen readers. The reveal button passes empty strings here because showKey
// fills them in for the current state.
QToolButton* iconButton(const QString& objectName, const QString& glyph, const QString& toolTip) {
    auto* button = new QToolButton();
    button->setObjectName(objectName);
    button->setText(glyph);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A label on the left and a bold value on the right.
QWidget* valueLine(const QString& objectName, const QString& label, const QString& value) {
    auto* line = new QWidget();
    line->setObjectName(objectName);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->addWidget(
        textLabel(objectName + QStringLiteral("Label"), label, TextStyles::body(), Palette::mutedText));
    row->addStretch();
    QLabel* shown =
        textLabel(objectName + QStringLiteral("Value"), value, bold(TextStyles::body()), Palette::ink);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch factor hands the value the spare width of the row, where long text can wrap, and
    // the alignment above keeps it against the right edge.
    row->addWidget(shown, 1);
    return line;
}

// There is no default case, so a compiler can warn when an enumerator is added. The failed status
// leaves the switch and shares the final return with a value that matches no enumerator.
const char* statusKey(notarisation::NotarisationStatus status) {
    switch (status) {
    case notarisation::NotarisationStatus::anchored:
        return "ui.workspace_vault_screen.ancre";
    case notarisation::NotarisationStatus::pending:
        return "ui.workspace_vault_screen.en_attente";
    case notarisation::NotarisationStatus::failed:
        break;
    }
    return "ui.workspace_vault_screen.echoue";
}

} // namespace

// Members are initialised in the order the header declares them, whatever this list says. m_inputs
// and m_parts have to come before m_files there, since m_files reads the metadata out of m_inputs,
// and m_parts must take its copy before parts is moved away.
SharedProofDetails::SharedProofDetails(Inputs inputs, SharedProofFiles::Parts parts, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_parts(parts)
    , m_files(new SharedProofFiles(m_inputs.metadata, std::move(parts), this)) {
    setObjectName(QStringLiteral("sharedProofDetails"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("sharedProofDetailsColumn"));
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(20, 12, 20, 20);
    content->setSpacing(16);
    content->addWidget(header());
    content->addWidget(section(QStringLiteral("sharedProofDetailsSection"),
                               "ui.workspace_vault_screen.details_de_la_preuve_2", detailsBody()));
    content->addWidget(section(QStringLiteral("sharedProofSecretSection"),
                               "ui.workspace_vault_screen.confidentialite_e2ee_zero_trust", secretBody()));
    // This check is the precondition of anchoringBody, which dereferences the record without
    // testing it. It is made once while the sheet is built, so a proof without a record goes
    // straight from the key section to the files.
    if (m_files->record()) {
        content->addWidget(section(QStringLiteral("sharedProofAnchoringSection"),
                                   "ui.workspace_vault_screen.ancrage_cryptographique_blockchain",
                                   anchoringBody()));
    }
    content->addWidget(section(QStringLiteral("sharedProofFilesSection"),
                               "ui.workspace_vault_screen.fichiers_de_la_preuve", filesBody()));
    content->addStretch();
    QScrollArea* scroll =
        framework::scrollableColumn(QStringLiteral("sharedProofDetailsScroll"), column, 900);
    // The scroll area and its viewport are kept from painting so that the sheet's own panel colour
    // shows between the white panels. QScrollArea turns background filling on for a widget it is
    // given, so the column's flag is cleared after scrollableColumn and not before.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    // One signal covers both kinds of change, so revealing the key also redraws the file rows and
    // a finished load also redraws the key. Both methods therefore have to be repeatable without
    // piling up widgets. Passing this as context ends the connection with the sheet.
    connect(m_files, &SharedProofFiles::changed, this, [this] {
        showKey();
        showFiles();
    });
    // Draws the starting state by hand, since no signal has been received yet; until this runs the
    // key label and the reveal button are blank.
    showKey();
    showFiles();
    // Comes last because a coroutine can run up to its first suspension inside this call and
    // report a change at once, when the labels and the connection must already be in place.
    // Nothing awaits the load; its outcome arrives through changed.
    framework::startDetached(m_files->loadSharedProofFiles());
}

// Finds the e-mail address of the proof's author among the members. A matching member without an
// address does not end the search, and an empty author uid matches nobody, not even a member whose
// own uid is empty. The result is nullopt when no usable address is found.
std::optional<QString> SharedProofDetails::depositorOf(const std::vector<WorkspaceMember>& members,
                                                       const QString& authorUid) {
    for (const WorkspaceMember& member : members) {
        if (!authorUid.isEmpty() && member.uid == authorUid && !member.email.isEmpty()) {
            return member.email;
        }
    }
    return std::nullopt;
}

// Wide windows get a centred sheet of one height, narrow ones a sheet that can be dragged. The
// narrow sheet starts at 0.85, which has to stay between its limits of 0.5 and 0.95. The panel
// colour is set before the branch because both kinds need it.
framework::BottomSheet::Options SharedProofDetails::sheetOptions(bool desktop) {
    framework::BottomSheet::Options options;
    options.panelColor = kDetailsBackground.name();
    if (desktop) {
        options.placement = framework::BottomSheet::Placement::centred;
        options.heightFactor = 0.85;
        options.cornerRadius = 20;
        return options;
    }
    options.draggable = true;
    options.heightFactor = 0.85;
    options.minHeightFactor = 0.5;
    options.maxHeightFactor = 0.95;
    options.cornerRadius = 28;
    return options;
}

QCoro::Task<> SharedProofDetails::open(QWidget& host, Inputs inputs, SharedProofFiles::Parts parts) {
    // Read before the call below, which moves inputs into the new widget: C++ does not fix the
    // order in which function arguments are evaluated, so sheetOptions should not read from inputs
    // there.
    const bool desktop = inputs.desktop;
    co_await framework::BottomSheet::open(host, new SharedProofDetails(std::move(inputs), std::move(parts)),
                                          sheetOptions(desktop));
}

QWidget* SharedProofDetails::header() {
    const framework::Localisation& localisation = *m_parts.localisation;
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("sharedProofHeader"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel* icon = textLabel(QStringLiteral("sharedProofHeaderIcon"), QStringLiteral("🛡"),
                             TextStyles::title(), kGold, false);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    // Replaces the sheet set by textLabel, so the gold text colour is given again. The alpha of 38
    // out of 255 makes the backing about 15 percent opaque.
    icon->setStyleSheet(QStringLiteral("color: %1; background: rgba(212, 175, 55, 38); border-radius: 12px;")
                            .arg(kGold.name()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    QLabel* title = textLabel(QStringLiteral("sharedProofTitle"), m_inputs.metadata.title,
                              bold(TextStyles::title()), Palette::ink);
    // Limits the title to two lines plus two spare pixels: a line spacing of 20 gives a maximum of
    // 42. Anything beyond that is cut off. The height is measured from the label because its font
    // has been set by then.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    titles->addWidget(title);
    // Without a depositor address the line names a fixed French word, which is inserted into the
    // translated sentence as it stands.
    titles->addWidget(textLabel(
        QStringLiteral("sharedProofDepositor"),
        localisation.tr(
            "ui.workspace_vault_screen.depose_par",
            {{QStringLiteral("value"), m_inputs.depositorEmail.value_or(QStringLiteral("Collaborateur"))}}),
        TextStyles::caption(), Palette::mutedText));
    row->addLayout(titles, 1);
    row->addWidget(new framework::SheetCloseButton(QStringLiteral("sharedProofClose"),
                                                   localisation.tr("ui.move_to_folder_dialog.fermer")),
                   0, Qt::AlignTop);
    return bar;
}

// Wraps a body in a titled white panel and hands it to the panel's layout, which makes the panel
// its parent. The title and panel names are derived from objectName, so that name must be unique
// among the sections and usable as a style sheet id.
QWidget* SharedProofDetails::section(const QString& objectName, const char* titleKey, QWidget* body) {
    auto* block = new QWidget();
    block->setObjectName(objectName);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(textLabel(objectName + QStringLiteral("Title"), m_parts.localisation->tr(titleKey),
                                bold(TextStyles::label()), Palette::mutedText));
    auto* panel = new QFrame();
    panel->setObjectName(objectName + QStringLiteral("Panel"));
    // The rule selects by id because QLabel is itself a QFrame: a plain QFrame rule would cascade
    // and draw a border and white background around the labels inside the panel.
    panel->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 14px; }")
            .arg(panel->objectName(), Palette::lightBorder.name()));
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 14, 16, 14);
    inner->addWidget(body);
    column->addWidget(panel);
    return block;
}

QWidget* SharedProofDetails::detailsBody() {
    const framework::Localisation& localisation = *m_parts.localisation;
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Description and tags are optional and leave no gap when empty, as their widgets are not
    // created at all. The share date is always present, which keeps the body from being blank.
    if (!m_inputs.metadata.description.isEmpty()) {
        column->addWidget(textLabel(QStringLiteral("sharedProofDescription"), m_inputs.metadata.description,
                                    TextStyles::body(), Palette::ink));
    }
    column->addWidget(valueLine(
        QStringLiteral("sharedProofShareDate"), localisation.tr("ui.workspace_vault_screen.date_de_partage"),
        m_inputs.sharedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    if (!m_inputs.metadata.tags.isEmpty()) {
        auto* chips = new QWidget();
        chips->setObjectName(QStringLiteral("sharedProofTags"));
        auto* wrap = new framework::WrapLayout(6, 6, chips);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < m_inputs.metadata.tags.size(); ++i) {
            QLabel* chip = textLabel(QStringLiteral("sharedProofTag%1").arg(i), m_inputs.metadata.tags[i],
                                     TextStyles::caption(), Palette::mutedText, false);
            // This overrides textLabel's sheet to add the chip's background, so the text colour is
            // stated once more. Chips do not wrap inside; the wrap layout moves whole chips to the
            // next line instead.
            chip->setStyleSheet(
                QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 8px;")
                    .arg(Palette::mutedText.name(), Palette::sharedProofLine.name()));
            wrap->addWidget(chip);
        }
        column->addWidget(chips);
    }
    return body;
}

QWidget* SharedProofDetails::secretBody() {
    const framework::Localisation& localisation = *m_parts.localisation;
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout();
    heading->addWidget(textLabel(QStringLiteral("sharedProofKeyIcon"), QStringLiteral("🔑"),
                                 TextStyles::body(), kGold, false));
    heading->addWidget(textLabel(QStringLiteral("sharedProofKeyTitle"),
                                 localisation.tr("ui.workspace_vault_screen.cle_secrete_de_dechiffrement"),
                                 bold(TextStyles::body()), Palette::ink),
                       1);
    column->addLayout(heading);
    column->addWidget(textLabel(QStringLiteral("sharedProofKeyHint"),
                                localisation.tr("ui.workspace_vault_screen.cette_cle_a_ete_partagee"),
                                TextStyles::caption(), Palette::mutedText));
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("sharedProofKeyBox"));
    box->setStyleSheet(QStringLiteral("QFrame#sharedProofKeyBox { background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }")
                           .arg(Palette::sharedProofBox.name(), Palette::lightBorder.name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 6, 8);
    // Created empty on purpose: text, font and maximum height depend on whether the key is
    // revealed, and showKey sets all three.
    m_key = textLabel(QStringLiteral("sharedProofKey"), QString(), bold(TextStyles::monospace()), kKeyRed);
    // The key cannot be selected with the mouse or keyboard, which leaves the copy button as the
    // way to take it from here, and that button marks the copy as sensitive.
    m_key->setTextInteractionFlags(Qt::NoTextInteraction);
    row->addWidget(m_key, 1);
    m_reveal = iconButton(QStringLiteral("sharedProofRevealKey"), QString(), QString());
    // The current state is read at the moment of the click, so the button toggles correctly
    // however often it is pressed. The label is not touched here; it follows when changed leads to
    // showKey.
    connect(m_reveal, &QToolButton::clicked, this,
            [this] { m_files->setKeyRevealed(!m_files->state().keyRevealed); });
    row->addWidget(m_reveal);
    QToolButton* copyKey = iconButton(QStringLiteral("sharedProofCopyKey"), QStringLiteral("⧉"),
                                      localisation.tr("ui.workspace_vault_screen.copier_la_cle"));
    connect(copyKey, &QToolButton::clicked, this, [this] {
        // Takes the key from the metadata and not from the label, which may be showing the
        // placeholder. Copying therefore works without revealing the key on screen.
        copy(m_inputs.metadata.filePassword.value_or(QString()),
             m_parts.localisation->tr("ui.workspace_vault_screen.cle_secrete_copiee_avec_succes"), true);
    });
    row->addWidget(copyKey);
    column->addWidget(box);
    return body;
}

// Requires a record, which the constructor checks before calling. Short facts become label and
// value lines; the long cryptographic values below the divider get boxes with a copy button.
QWidget* SharedProofDetails::anchoringBody() {
    const framework::Localisation& localisation = *m_parts.localisation;
    const notarisation::NotarisationRecord& record = *m_files->record();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Captures by reference, which is sound because the helper is used within this method and is
    // not stored.
    const auto line = [&](const char* name, const char* labelKey, const QString& value) {
        column->addWidget(valueLine(QString::fromLatin1(name), localisation.tr(labelKey), value));
    };
    line("sharedProofFileName", "ui.workspace_vault_screen.nom_du_fichier_original", record.fileName);
    line("sharedProofFileType", "ui.workspace_vault_screen.type_de_preuve", fileTypeLabel(record.fileName));
    line("sharedProofFileSize", "ui.workspace_vault_screen.poids_du_document",
         vault::formatFileSizeShort(localisation, record.fileSize));
    line("sharedProofAnchoringType", "ui.workspace_vault_screen.type_d_ancrage",
         localisation.tr(record.anchoringType == notarisation::AnchoringType::proofOnly
                             ? "ui.workspace_vault_screen.preuve_uniquement"
                             : "ui.workspace_vault_screen.archive_complete"));
    line("sharedProofStatus", "ui.workspace_vault_screen.statut_de_notarisation",
         localisation.tr(statusKey(record.status)));
    // The timestamp counts milliseconds since 1970 in UTC and is shown in the viewer's time zone.
    // In UTC itself, 90000 would read 01/01/1970 00:01:30.
    line("sharedProofNotarisedAt", "ui.workspace_vault_screen.date_de_notarisation",
         QDateTime::fromMSecsSinceEpoch(record.timestamp)
             .toLocalTime()
             .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    if (!record.pqcAlgorithm.isEmpty()) {
        line("sharedProofAlgorithm", "ui.workspace_vault_screen.algorithme_post_quantique",
             record.pqcAlgorithm);
    }
    auto* divider = new QFrame();
    divider->setObjectName(QStringLiteral("sharedProofAnchoringDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::lightBorder.name()));
    column->addWidget(divider);
    column->addWidget(copyableValue(QStringLiteral("sharedProofHash"),
                                    localisation.tr("ui.workspace_vault_screen.empreinte_sha_256"),
                                    record.fileHash));
    column->addWidget(copyableValue(QStringLiteral("sharedProofSignature"),
                                    localisation.tr("ui.workspace_vault_screen.signature",
                                                    {{QStringLiteral("pqcAlgorithm"), record.pqcAlgorithm}}),
                                    record.signature));
    column->addWidget(copyableValue(
        QStringLiteral("sharedProofPublicKey"),
        localisation.tr("ui.workspace_vault_screen.cle_publique",
                        {{QStringLiteral("PqcService"), vault::pqcAlgorithmLabel(record.pqcAlgorithm)}}),
        record.publicKey));
    // An absent transaction id and an empty one are treated alike: the row appears when there is
    // something to copy.
    if (record.txid && !record.txid->isEmpty()) {
        column->addWidget(copyableValue(
            QStringLiteral("sharedProofTxid"),
            localisation.tr("ui.workspace_vault_screen.transaction_id_blockchain_arweave"), *record.txid));
    }
    return body;
}

// Shows a long value shortened to two lines beside a button that copies it in full. The label text
// serves three times: as caption, as the button's tooltip and inside the confirmation message.
QWidget* SharedProofDetails::copyableValue(const QString& objectName, const QString& label,
                                           const QString& value) {
    auto* block = new QWidget();
    block->setObjectName(objectName);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        textLabel(objectName + QStringLiteral("Label"), label, TextStyles::caption(), Palette::mutedText));
    auto* box = new QFrame();
    box->setObjectName(objectName + QStringLiteral("Box"));
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
            .arg(box->objectName(), Palette::sharedProofBox.name(), Palette::lightBorder.name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 6, 4, 6);
    QLabel* shown =
        textLabel(objectName + QStringLiteral("Value"), value, TextStyles::monospace(), Palette::ink);
    shown->setWordWrap(true);
    shown->setMaximumHeight(shown->fontMetrics().lineSpacing() * 2 + 2);
    shown->setMinimumWidth(0);
    // A hash or key has no spaces, and a wrapping QLabel breaks at word boundaries, so its size
    // hint could be as wide as the whole string. Ignoring the horizontal hint lets the layout
    // shrink the label to the box, and the sheet does not grow sideways.
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(shown, 1);
    QToolButton* button = iconButton(objectName + QStringLiteral("Copy"), QStringLiteral("⧉"), label);
    // Value and label are captured by copy because the parameters are references and the click
    // comes long after this call has returned.
    connect(button, &QToolButton::clicked, this, [this, value, label] {
        copy(value,
             m_parts.localisation->tr("ui.workspace_vault_screen.copie", {{QStringLiteral("label"), label}}),
             false);
    });
    row->addWidget(button);
    column->addWidget(box);
    return block;
}

// Builds the three pages that showFiles switches between by number: loading is 0, the list is 1
// and the failure is 2. The order of the addWidget calls fixes these numbers, so moving a page
// means changing showFiles too.
QWidget* SharedProofDetails::filesBody() {
    const framework::Localisation& localisation = *m_parts.localisation;
    m_filesPages = new QStackedWidget();
    m_filesPages->setObjectName(QStringLiteral("sharedProofFilesPages"));

    auto* loading = new QWidget();
    loading->setObjectName(QStringLiteral("sharedProofFilesLoading"));
    auto* loadingRow = new QHBoxLayout(loading);
    auto* spinner = new framework::CircularProgressIndicator(28);
    spinner->setObjectName(QStringLiteral("sharedProofFilesSpinner"));
    spinner->setColor(kGold);
    loadingRow->addStretch();
    loadingRow->addWidget(spinner);
    loadingRow->addStretch();
    m_filesPages->addWidget(loading);

    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("sharedProofFilesList"));
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout();
    caption->addWidget(textLabel(QStringLiteral("sharedProofFilesCaption"),
                                 localisation.tr("ui.workspace_vault_screen.contenu_de_l_archive_chiffree"),
                                 bold(TextStyles::body()), Palette::ink),
                       1);
    // Left empty here; showFiles writes the count each time it shows the list.
    m_filesCount = textLabel(QStringLiteral("sharedProofFilesCount"), QString(), bold(TextStyles::caption()),
                             Palette::white, false);
    m_filesCount->setStyleSheet(
        QStringLiteral("color: white; background: %1; border-radius: 9px; padding: 2px 8px;")
            .arg(Palette::successGreen.name()));
    caption->addWidget(m_filesCount);
    listColumn->addLayout(caption);
    // The rows have a layout of their own so that showFiles can empty it completely without
    // touching the caption above or the extract button below.
    m_fileRows = new QVBoxLayout();
    m_fileRows->setSpacing(0);
    listColumn->addLayout(m_fileRows);
    auto* extract =
        new QPushButton(localisation.tr("ui.workspace_vault_screen.extraire_et_enregistrer_les_fichiers"));
    extract->setObjectName(QStringLiteral("sharedProofExtract"));
    extract->setCursor(Qt::PointingHandCursor);
    extract->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                       " padding: 12px; font-weight: bold; }")
            .arg(Palette::ink.name()));
    connect(extract, &QPushButton::clicked, this, [this] {
        // Looked up at the click and not while building: during construction this widget has not
        // been placed in the sheet yet, so window() would not return the window that finally holds
        // it.
        QWidget* host = window();
        framework::startDetached(m_files->extractSharedProofFiles(*host));
    });
    listColumn->addWidget(extract);
    m_filesPages->addWidget(list);

    auto* failed = new QWidget();
    failed->setObjectName(QStringLiteral("sharedProofFilesFailed"));
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->setContentsMargins(0, 0, 0, 0);
    failedColumn->addWidget(textLabel(QStringLiteral("sharedProofFilesErrorTitle"),
                                      localisation.tr("ui.workspace_vault_screen.erreur_de_recuperation"),
                                      bold(TextStyles::body()), kKeyRed));
    // Filled by showFiles with the error text of the failed load just before this page is shown.
    m_filesError = textLabel(QStringLiteral("sharedProofFilesError"), QString(), TextStyles::body(), kKeyRed);
    failedColumn->addWidget(m_filesError);
    auto* retry =
        new QPushButton(QStringLiteral("↻ ") + localisation.tr("ui.workspace_vault_screen.reessayer"));
    retry->setObjectName(QStringLiteral("sharedProofFilesRetry"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; font-weight: bold; text-align: left; }")
            .arg(Palette::successGreen.name()));
    // Runs the same load as the constructor. The page is not switched here; it changes when the
    // child reports its new state.
    connect(retry, &QPushButton::clicked, this,
            [this] { framework::startDetached(m_files->loadSharedProofFiles()); });
    failedColumn->addWidget(retry, 0, Qt::AlignLeft);
    m_filesPages->addWidget(failed);
    return m_filesPages;
}

// Copies in the background and reports a failure in a snack bar. The arguments are taken by value
// because the work may go on after the caller has returned.
void SharedProofDetails::copy(QString text, QString message, bool sensitive) {
    const QPointer<SharedProofDetails> self(this);
    // The lambda captures nothing and receives everything as parameters. A coroutine keeps its
    // parameters in its own frame, whereas captures live in the lambda object, which is destroyed
    // at the end of this statement and would dangle after the first suspension.
    framework::startDetached([](QPointer<SharedProofDetails> details, QString text, QString message,
                                bool sensitive) -> QCoro::Task<> {
        try {
            co_await shell::copyToClipboard(*details, std::move(text), std::move(message),
                                            shell::CopyToClipboardOptions{.sensitive = sensitive});
        } catch (const std::exception& error) {
            // The sheet may have been closed while the copy was awaited; the QPointer is null by
            // then and the message is dropped. The exception is handled here because no caller
            // awaits this task.
            if (!details.isNull()) {
                framework::SnackBar::showOn(*details->window(), QString::fromUtf8(error.what()), {});
            }
        }
    }(self, std::move(text), std::move(message), sensitive));
}

// Brings the key label and the reveal button in line with the state. It can be called any number
// of times, since it overwrites properties and creates no widgets.
void SharedProofDetails::showKey() {
    const framework::Localisation& localisation = *m_parts.localisation;
    const bool revealed = m_files->state().keyRevealed;
    // While hidden, the label shows a fixed placeholder that is independent of the key, so neither
    // its length nor its absence can be read from it. A missing key appears as "N/A" after
    // revealing.
    m_key->setText(revealed ? m_inputs.metadata.filePassword.value_or(QStringLiteral("N/A"))
                            : QString::fromUtf8(kHiddenKey));
    QFont font = bold(TextStyles::monospace());
    // Spacing is widened by 2 pixels for the placeholder and returned to 0 for the real key. The
    // explicit 0 keeps the two cases symmetrical when the state is toggled back and forth.
    font.setLetterSpacing(QFont::AbsoluteSpacing, revealed ? 0 : 2);
    m_key->setFont(font);
    // Computed after setFont, because the two-line limit depends on the metrics of the font now in
    // use.
    m_key->setMaximumHeight(m_key->fontMetrics().lineSpacing() * 2 + 2);
    m_reveal->setText(revealed ? QStringLiteral("🙈") : QStringLiteral("👁"));
    const QString tip = localisation.tr(revealed ? "ui.workspace_vault_screen.masquer_la_cle"
                                                 : "ui.workspace_vault_screen.reveler_la_cle");
    m_reveal->setToolTip(tip);
    m_reveal->setAccessibleName(tip);
}

// Picks one page, with loading ahead of an error and an error ahead of the list. A retry that is
// loading thus shows the spinner even if the earlier error were still set. The early returns leave
// the old rows in place, hidden behind the current page.
void SharedProofDetails::showFiles() {
    const SharedProofFiles::State& state = m_files->state();
    if (state.isLoading) {
        m_filesPages->setCurrentIndex(0);
        return;
    }
    if (state.error) {
        m_filesError->setText(*state.error);
        m_filesPages->setCurrentIndex(2);
        return;
    }
    m_filesCount->setText(
        m_parts.localisation->tr("ui.workspace_vault_screen.fichier_s",
                                 {{QStringLiteral("length"), QString::number(state.fileNames.size())}}));
    // Rows of the previous call are removed first, or each change would append the whole list
    // again. takeAt gives up the layout item but does not delete the widget it refers to, so both
    // are deleted, the widget first because it is reached through the item.
    while (QLayoutItem* item = m_fileRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < state.fileNames.size(); ++i) {
        auto* row = new QWidget();
        row->setObjectName(QStringLiteral("sharedProofFile%1").arg(i));
        // The line is drawn above each row but the first, so three files have two separators and
        // none touches the caption.
        if (i > 0) {
            row->setStyleSheet(QStringLiteral("QWidget#%1 { border-top: 1px solid %2; }")
                                   .arg(row->objectName(), Palette::sharedProofLine.name()));
        }
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        line->addWidget(textLabel(row->objectName() + QStringLiteral("Icon"), QStringLiteral("📄"),
                                  TextStyles::body(), Palette::mutedText, false));
        // Elides a long name instead of wrapping it, and the stretch factor below gives it the
        // width the icon leaves.
        auto* name = new framework::ElidedLabel(state.fileNames[i]);
        name->setObjectName(row->objectName() + QStringLiteral("Name"));
        line->addWidget(name, 1);
        m_fileRows->addWidget(row);
    }
    // Switched last, once the count and rows are complete. An empty list also ends here, with a
    // count of 0 and no rows.
    m_filesPages->setCurrentIndex(1);
}

} // namespace quorvantis::workspaces

#include "moc_shared_proof_details.cpp"
