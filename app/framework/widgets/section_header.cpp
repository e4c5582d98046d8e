/*
 * A plain label that also gives its text to assistive tools as its accessible name.
 */
#include "widgets/section_header.h"

namespace quorvantis::framework {

SectionHeader::SectionHeader(const QString& text, QWidget* parent)
    : PlainLabel(text, parent) {
    setAccessibleName(text);
}

} // namespace quorvantis::framework

#include "moc_section_header.cpp"
