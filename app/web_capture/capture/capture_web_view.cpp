/*
 * Wraps the embedded browser view and lays a thin loading bar over its top edge. The view's three
 * signals are passed straight on, so listeners connect to this widget instead. The bar obeys
 * setLoading alone: loadStarted and loadFinished do not touch it, so whoever handles them has to
 * call setLoading.
 */
#include "web_capture/capture/capture_web_view.h"

#include "platform/web_view.h"
#include "theme/palette.h"

#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

CaptureWebView::CaptureWebView(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_view(new framework::WebView(container, QString::fromLatin1(captureUserAgent), this))
    , m_loading(new QProgressBar(this)) {
    setObjectName(QStringLiteral("webConstatWebView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the view joins the layout. The bar is a child placed by hand, so showing or hiding it
    // does not resize the page.
    layout->addWidget(m_view);
    connect(m_view, &framework::WebView::created, this, &CaptureWebView::created);
    connect(m_view, &framework::WebView::loadStarted, this, &CaptureWebView::loadStarted);
    connect(m_view, &framework::WebView::loadFinished, this, &CaptureWebView::loadFinished);
    m_loading->setObjectName(QStringLiteral("webConstatLoadingBar"));
    // No range: an indeterminate bar.
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    m_loading->setFixedHeight(kLoadingBarHeight);
    m_loading->setStyleSheet(
        QStringLiteral("QProgressBar { background: transparent; border: none; border-radius: 0px;"
                       " max-height: %2px; }"
                       " QProgressBar::chunk { background: %1; border-radius: 0px; }")
            .arg(framework::Palette::gold.name())
            .arg(kLoadingBarHeight));
    m_loading->hide();
}

void CaptureWebView::setLoading(bool loading) {
    m_loading->setVisible(loading);
    if (loading) {
        // The view is a sibling, so the bar is put back on top of it each time it is shown.
        m_loading->raise();
    }
}

void CaptureWebView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the bar, so its width has to follow the widget's here.
    m_loading->setGeometry(0, 0, width(), kLoadingBarHeight);
}

} // namespace quorvantis::web_capture

#include "moc_capture_web_view.cpp"
