/*
 * Measures and paints the cards of the proof list and runs the two dialogs for a single proof.
 * Measuring and painting start from a row number and fetch the proof from the model. heightOf()
 * adds up the same blocks that paint() draws, using shared line-breaking and chip-wrapping
 * helpers, so a spacing changed in one must change in the other. Heights are cached per width and
 * proof, and follow the width given to setRowWidth(). The dialog coroutines read the workspace
 * state from the container and take no part in painting.
 */
#include "workspaces/screens/shared_proof_tile.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "platform/file_selector_provider.h"
#include "proofs/decrypt/archive_decryption.h"
#include "tasks/mounted_guard.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "workspaces/screens/shared_proof_model.h"
#include "workspaces/screens/workspace_move_dialog.h"
#include "workspaces/widgets/shared_proof_details.h"
#include "workspaces/workspace_notifier.h"
#include "workspaces/workspace_providers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace quorvantis::workspaces {

namespace {

using framework::Palette;

// The icon boxes' grounds, the same as the explorer's badges.
constexpr QColor kTileProofOnlyGround{0xF0, 0xEA, 0xE1};
constexpr QColor kTileFullArchiveGround{0xE5, 0xF1, 0xE5};
constexpr int kTilePadding = 16;
constexpr int kTileIconBox = 44;
constexpr int kTileTitleGap = 12;
constexpr int kTileMenuSide = 32;
constexpr int kTileDescriptionGap = 10;
constexpr int kTileDescriptionLines = 2;
constexpr int kTileTagsGap = 10;
constexpr int kTileChipHeight = 22;
constexpr int kTileChipSpacing = 6;
constexpr int kTileChipPadding = 8;
// The details' panel on the desktop and its distance to the window's top and bottom.
constexpr int kTileDetailsPanelWidth = 640;
constexpr int kTileDetailsVerticalMargin = 24;

QFont tileSized(QFont font, int pixels, int weight) {
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}
QFont tileTitleFont() {
    return tileSized(framework::TextStyles::body(), 15, QFont::DemiBold);
}
QFont tileDateFont() {
    return tileSized(framework::TextStyles::caption(), 12, QFont::Normal);
}
QFont tileDescriptionFont() {
    return tileSized(framework::TextStyles::body(), 13, QFont::Normal);
}
QFont tileChipFont() {
    return tileSized(framework::TextStyles::caption(), 11, QFont::Medium);
}

QString tileDescriptionOf(const SharedProofTile::Data& data) {
    return data.metadata ? data.metadata->description : QString();
}
QStringList tileTagsOf(const SharedProofTile::Data& data) {
    return data.metadata ? data.metadata->tags : QStringList();
}

// The description's lines at that width, the last one cut with an ellipsis when more would follow.
QStringList tileDescriptionLines(const QString& text, int width) {
    QStringList lines;
    // No text or no room gives no lines, and the callers then drop the gap above the description
    // as well.
    if (text.isEmpty() || width <= 0) {
        return lines;
    }
    const QFont font = tileDescriptionFont();
    const QFontMetrics metrics(font);
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width) {
        return {text};
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With two lines allowed, this holds once one line is stored: the second takes all the
        // remaining text, line feeds turned to spaces by simplified(), and is elided if it is too
        // wide. Leaving by break still reaches endLayout().
        if (lines.size() == kTileDescriptionLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // trimmed() drops the space at which the line was wrapped.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// The chips' rectangles from (0, 0), wrapped at width.
std::vector<QRect> tileChipRects(const QStringList& tags, int width) {
    std::vector<QRect> rects;
    const QFontMetrics metrics(tileChipFont());
    int x = 0;
    int y = 0;
    for (const QString& tag : tags) {
        const int chipWidth = std::min(width, metrics.horizontalAdvance(tag) + 2 * kTileChipPadding);
        // x > 0 keeps the first chip of a line where it is, so a chip as wide as the row can't
        // leave an empty line above it. At width 200 with chips of 120 and 90 px, the second would
        // start at 126 and end at 216, so it goes to x = 0, y = 22 + 6 = 28.
        if (x > 0 && x + chipWidth > width) {
            x = 0;
            y += kTileChipHeight + kTileChipSpacing;
        }
        rects.emplace_back(x, y, chipWidth, kTileChipHeight);
        x += chipWidth + kTileChipSpacing;
    }
    return rects;
}

// The card lies 1 px inside the row on each side, hence the 2 besides the padding: a 400 px row
// leaves 400 - 32 - 2 = 366 px.
int tileContentWidth(int rowWidth) {
    return rowWidth - 2 * kTilePadding - 2;
}

// A fingerprint of arcs for a proof of its fingerprint only, a closed box for one that carries its archive.
void tilePaintIconBox(QPainter& painter, const QRect& box, SharedProofTile::Look look) {
    const bool full = look == SharedProofTile::Look::fullArchive;
    painter.setPen(Qt::NoPen);
    painter.setBrush(full ? kTileFullArchiveGround : kTileProofOnlyGround);
    painter.drawRoundedRect(box, 12, 12);
    painter.setPen(QPen(full ? Palette::successGreen : Palette::gold, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = QRectF(box).adjusted(13, 13, -13, -13);
    if (full) {
        painter.drawRoundedRect(inner.adjusted(0, 3, 0, 0), 2, 2);
        painter.drawLine(QPointF(inner.left(), inner.top() + 8), QPointF(inner.right(), inner.top() + 8));
        return;
    }
    // Three rings of 18, 12 and 6 px. drawArc() counts in sixteenths of a degree, so each runs 300
    // degrees from 30 and leaves a 60 degree opening on the right.
    for (int ring = 0; ring < 3; ++ring) {
        painter.drawArc(inner.adjusted(ring * 3, ring * 3, -ring * 3, -ring * 3), 30 * 16, 300 * 16);
    }
}

void tilePaintMenuDots(QPainter& painter, const QRect& button) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::mutedText);
    const QPointF centre = QRectF(button).center();
    for (int dot = -1; dot <= 1; ++dot) {
        painter.drawEllipse(centre + QPointF(0, dot * 6), 2, 2);
    }
}

// The gold pill ending at right; gives its width.
int tilePaintMinePill(QPainter& painter, int right, int centreY, const QString& text) {
    const QFont font = tileSized(framework::TextStyles::caption(), 11, QFont::Bold);
    const int width = QFontMetrics(font).horizontalAdvance(text) + 16;
    const QRect pill(right - width, centreY - 10, width, 20);
    QColor ground = Palette::gold;
    ground.setAlphaF(0.15F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(pill, 10, 10);
    painter.setFont(font);
    painter.setPen(Palette::gold);
    painter.drawText(pill, Qt::AlignCenter, text);
    return width;
}

} // namespace

SharedProofTile::SharedProofTile(const framework::Localisation& localisation, const SharedProofModel& model,
                                 QObject* parent)
    : QStyledItemDelegate(parent)
    , m_localisation(localisation)
    , m_model(model) {}

// Equal pointers settle the metadata at once, two nulls included. Otherwise both must be non-null
// and equal in content, so a proof that gained or lost its metadata differs from its earlier row.
bool SharedProofTile::Data::operator==(const Data& other) const {
    const bool sameMetadata =
        metadata == other.metadata ||
        (metadata != nullptr && other.metadata != nullptr && *metadata == *other.metadata);
    return sameMetadata && bundleId == other.bundleId && authorUid == other.authorUid &&
           currentUserId == other.currentUserId && sharedAt == other.sharedAt && isDesktop == other.isDesktop;
}

// Falls back to proofOnly wherever the mode can't be read: no metadata, no map, a map that is not
// an object, a missing or non-string anchoringType, an empty string. Text other than "proofOnly"
// counts as a full archive, unknown values included.
SharedProofTile::Look SharedProofTile::lookOf(const Data& data) {
    if (!data.metadata || !data.metadata->notarisationMap || !data.metadata->notarisationMap->is_object()) {
        return Look::proofOnly;
    }
    const nlohmann::ordered_json& map = *data.metadata->notarisationMap;
    const auto mode = map.find("anchoringType");
    if (mode == map.end() || !mode->is_string()) {
        return Look::proofOnly;
    }
    const std::string text = mode->get<std::string>();
    return text.empty() || text == "proofOnly" ? Look::proofOnly : Look::fullArchive;
}

QString SharedProofTile::titleOf(const framework::Localisation& localisation, const Data& data) {
    return data.metadata ? data.metadata->title : localisation.tr("ui.workspace_vault_screen.chiffre");
}

QString SharedProofTile::dateText(const QDateTime& sharedAt) {
    return sharedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Both the painted dots and the list's hit test take the button from here, so they agree.
// QRect::right() is left + width - 1: a 400 px row at (0, 0) gives x = 399 - 16 - 32 + 6 = 357 and
// y = 16 + (44 - 32) / 2 = 22.
QRect SharedProofTile::menuRect(const QRect& row) {
    return {row.right() - kTilePadding - kTileMenuSide + 6,
            row.top() + kTilePadding + (kTileIconBox - kTileMenuSide) / 2, kTileMenuSide, kTileMenuSide};
}

void SharedProofTile::setRowWidth(int width) {
    m_rowWidth = width;
    // Heights are kept for up to four widths; a further one empties the cache instead of evicting
    // a single entry. Going back to a kept width measures no unchanged proof again.
    if (!m_heights.contains(width) && m_heights.size() >= kKeptWidths) {
        m_heights.clear();
    }
}

int SharedProofTile::heightOf(int row) const {
    const Data& data = m_model.proofAt(row);
    const int width = m_rowWidth;
    // operator[] creates the width's table on first use; the reference stays good below, since
    // only this inner table is inserted into.
    QHash<QString, MeasuredRow>& heights = m_heights[width];
    const QString description = tileDescriptionOf(data);
    const QStringList tags = tileTagsOf(data);
    // A proof whose description or tags changed is measured again.
    if (const auto known = heights.constFind(data.bundleId);
        known != heights.constEnd() && known->description == description && known->tags == tags) {
        return known->height;
    }
    // A proof without description or tags comes to 2 * 16 + 44 = 76, plus 12 at the end, 88 px.
    // One line of chips adds 10 + 22, for 120.
    int height = 2 * kTilePadding + kTileIconBox;
    const QStringList lines = tileDescriptionLines(description, tileContentWidth(width));
    if (!lines.isEmpty()) {
        height += kTileDescriptionGap + int(lines.size()) * QFontMetrics(tileDescriptionFont()).lineSpacing();
    }
    const std::vector<QRect> chips = tileChipRects(tags, tileContentWidth(width));
    if (!chips.empty()) {
        // The last chip is on the lowest line; bottom() is its last pixel row, y + 21, so the + 1
        // gives the full height: 22 for one line, 50 for two.
        height += kTileTagsGap + chips.back().bottom() + 1;
    }
    // The gap below the card and its 1 px inset at top and bottom, which paint() takes off again.
    height += kGap + 2;
    heights.insert(data.bundleId, {height, description, tags});
    return height;
}

QSize SharedProofTile::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // The width may be 0, as a top-to-bottom QListView in list mode widens its rows to the
    // viewport.
    return {0, heightOf(index.row())};
}

void SharedProofTile::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const Data& data = m_model.proofAt(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(1, 1, -1, -kGap - 1);
    QColor shadow = Palette::ink;
    shadow.setAlphaF(0.04F);
    painter->setPen(Qt::NoPen);
    painter->setBrush(shadow);
    painter->drawRoundedRect(card.translated(0, 2), 14, 14);
    painter->setPen(QPen(Palette::hubBorder, 1));
    painter->setBrush(Palette::white);
    painter->drawRoundedRect(card, 14, 14);

    const QRect box(card.left() + kTilePadding, card.top() + kTilePadding, kTileIconBox, kTileIconBox);
    tilePaintIconBox(*painter, box, lookOf(data));

    // right is the edge the title and date may reach; it moves left for the menu button, then for
    // the pill, before the text width is taken. On a 400 px row with a menu and no pill, right =
    // 357 - 4 = 353 and textLeft = 73, so 280 px remain.
    int right = card.right() - kTilePadding;
    if (data.metadata) {
        const QRect menu = menuRect(option.rect);
        tilePaintMenuDots(*painter, menu);
        right = menu.left() - 4;
    }
    if (isMine(data)) {
        right -= tilePaintMinePill(*painter, right, box.center().y(),
                                   m_localisation.tr("ui.workspace_vault_screen.moi")) +
                 8;
    }
    const int textLeft = box.right() + 1 + kTileTitleGap;
    const int textWidth = std::max(0, right - textLeft);
    painter->setFont(tileTitleFont());
    painter->setPen(Palette::ink);
    const QFontMetrics titleMetrics(painter->font());
    painter->drawText(QRect(textLeft, box.top() + 2, textWidth, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(titleOf(m_localisation, data), Qt::ElideRight, textWidth));
    painter->setFont(tileDateFont());
    painter->setPen(Palette::mutedText);
    painter->drawText(QRect(textLeft, box.top() + 4 + titleMetrics.height(), textWidth, 18),
                      Qt::AlignLeft | Qt::AlignVCenter, dateText(data.sharedAt));

    // From here y must advance by the same gaps, line spacings and chip heights that heightOf()
    // summed, or the content would not fit its card. The width here comes from the row's
    // rectangle, there from setRowWidth(): both must be the same.
    int y = box.bottom() + 1;
    const int left = card.left() + kTilePadding;
    const int width = tileContentWidth(option.rect.width());
    const QStringList lines = tileDescriptionLines(tileDescriptionOf(data), width);
    if (!lines.isEmpty()) {
        y += kTileDescriptionGap;
        painter->setFont(tileDescriptionFont());
        painter->setPen(Palette::bodySlate);
        const int lineHeight = QFontMetrics(painter->font()).lineSpacing();
        for (const QString& line : lines) {
            painter->drawText(QRect(left, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight;
        }
    }
    const QStringList tags = tileTagsOf(data);
    const std::vector<QRect> chips = tileChipRects(tags, width);
    if (!chips.empty()) {
        y += kTileTagsGap;
        painter->setFont(tileChipFont());
        const QFontMetrics chipMetrics(painter->font());
        // chips[at] belongs to tags[at], as tileChipRects() gives one rectangle per tag in order;
        // the rectangles start at (0, 0) and are moved to the content's corner.
        for (std::size_t at = 0; at < chips.size(); ++at) {
            const QRect chip = chips[at].translated(left, y);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Palette::paper);
            painter->drawRoundedRect(chip, 6, 6);
            painter->setPen(Palette::bodySlate);
            painter->drawText(chip.adjusted(kTileChipPadding, 0, -kTileChipPadding, 0), Qt::AlignCenter,
                              chipMetrics.elidedText(tags[qsizetype(at)], Qt::ElideRight,
                                                     chip.width() - 2 * kTileChipPadding));
        }
    }
    painter->restore();
}

QCoro::Task<> SharedProofTile::openSharedProofDetails(QWidget& host,
                                                      framework::state::ProviderContainer& container,
                                                      WorkspaceBundleMetadata metadata, QDateTime sharedAt,
                                                      bool desktop) {
    // state points into the container, so it is used only before the co_await.
    const WorkspaceState* state = container.read(workspaceProvider).valueOrNull();
    SharedProofDetails::Inputs inputs;
    // Looked up before metadata is moved away in the next statement.
    inputs.depositorEmail =
        state != nullptr ? SharedProofDetails::depositorOf(state->members, metadata.authorUid) : std::nullopt;
    inputs.metadata = std::move(metadata);
    inputs.sharedAt = std::move(sharedAt);
    inputs.desktop = desktop;
    SharedProofFiles::Parts parts{container.read(proofs::sharedArchiveDecryptionProvider),
                                  container.read(framework::localisationProvider),
                                  container.read(framework::fileSelectorProvider)};
    framework::BottomSheet::Options options = SharedProofDetails::sheetOptions(desktop);
    // A height of 0 would divide by zero below. An 800 px window gives (800 - 48) / 800 = 0.94;
    // below 96 px of height the factor stays at 0.5.
    if (desktop && host.window()->height() > 0) {
        options.maxWidth = kTileDetailsPanelWidth;
        const double height = host.window()->height();
        options.heightFactor = std::max(0.5, (height - 2 * kTileDetailsVerticalMargin) / height);
    }
    co_await framework::BottomSheet::open(host, new SharedProofDetails(std::move(inputs), std::move(parts)),
                                          options);
}

QCoro::Task<> SharedProofTile::moveSharedProof(QWidget& host, framework::state::ProviderContainer& container,
                                               QString bundleId) {
    const WorkspaceState* value = container.read(workspaceProvider).valueOrNull();
    if (value == nullptr) {
        co_return;
    }
    // A copy: the state moves on while the sheet is open.
    const WorkspaceState state = *value;
    // A proof unknown to the state is treated like one whose directoryId is empty.
    const auto metadata = state.bundleMetadata.constFind(bundleId);
    const std::optional<QString> current =
        metadata == state.bundleMetadata.constEnd() ? std::nullopt : metadata->directoryId;
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    const framework::MountedGuard guard(&host);
    std::optional<proofs::MoveToFolderAnswer> answer = co_await WorkspaceMoveDialog::open(
        host, localisation, state.directories, state.directoryMetadata, current);
    // host may have gone while the chooser was open, and applyAnswer() needs it.
    if (!guard.mounted()) {
        co_return;
    }
    co_await WorkspaceMoveDialog::applyAnswer(std::move(answer), std::move(bundleId), current,
                                              container.notifier(workspaceProvider), host, localisation);
}

} // namespace quorvantis::workspaces

#include "moc_shared_proof_tile.cpp"
