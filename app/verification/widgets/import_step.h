/*
 * Declares the widget that starts a file import and displays what came of it. File data reaches
 * its labels only through render(), so a changed state shows only after another call.
 */
#pragma once

#include "verification/models/hash_verifier_state.h"
#include "verification/widgets/hash_verifier_form.h"

#include <QWidget>

class QLabel;

namespace quorvantis::framework {
class BusyIconButton;
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::identity {
class NoticeBox;
}

namespace quorvantis::verification {

// Step 1: the import button, the picked file's name and size, and the import's error.
class ImportStep : public QWidget {
    Q_OBJECT

public:
    ImportStep(framework::state::ProviderContainer& container, HashVerifierForm form,
               QWidget* parent = nullptr);

    void render(const HashVerifierState& state);

private:
    // Held by reference and not owned: the container is used at each click, so it must outlive
    // this widget.
    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    HashVerifierForm m_form;
    framework::BusyIconButton* m_import;
    QLabel* m_fileName;
    QLabel* m_fileSize;
    identity::NoticeBox* m_error;
};

} // namespace quorvantis::verification
