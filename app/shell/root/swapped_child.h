#pragma once

#include <QWidget>
#include <functional>

namespace quorvantis::shell {

// A child of ResponsiveLayout whose content is built each time it comes on screen and dropped, with all
// its own state, when the other child takes its place: late work of the dropped content sees it removed.
class SwappedChild : public QWidget {
    Q_OBJECT

public:
    using Build = std::function<QWidget*()>;

    SwappedChild(const QString& objectName, Build build, QWidget* parent = nullptr);

    // The content now built, or null.
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Build m_build;
    QWidget* m_content = nullptr;
};

} // namespace quorvantis::shell
