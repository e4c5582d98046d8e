#pragma once

#include <QCoroTask>
#include <QFrame>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// The desktop explorer's options of one folder, 320 px wide: rename it, or delete it (its proofs go
// to the parent).
class FolderMenuDialog : public QFrame {
    Q_OBJECT

public:
    enum class Choice { none, rename, remove };

    explicit FolderMenuDialog(const framework::Localisation& localisation, QWidget* parent = nullptr);

    static constexpr int width = 320;

    // What was chosen; none after a tap outside.
    static QCoro::Task<Choice> ask(QWidget& host, const framework::Localisation& localisation);
};

} // namespace quorvantis::notarisation
