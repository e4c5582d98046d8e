#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quorvantis::proofs {

// The small drawings of the folder chooser, each filling rect in color.
enum class FolderGlyph { folder, root, check, chevron };

void paintFolderGlyph(QPainter& painter, const QRectF& rect, const QColor& color, FolderGlyph glyph);

} // namespace quorvantis::proofs
