#pragma once

#include <QString>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {

// The dark navigation panel on the leading side of every desktop layout: the product's name, the main
// destinations with the host's own highlighted, the administrator's section for the administrator, and
// the signed-in e-mail. Each host builds one with its own destination index (SidebarEntry::Index); a
// destination replaces the host, the cockpit clears the stack, referral and help open on top.
class DesktopSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 280;

    // userEmail is "" when nobody is signed in; isAdmin shows the administrator's entry.
    DesktopSidebar(const framework::Localisation& localisation, int selectedIndex, const QString& userEmail,
                   bool isAdmin, QWidget* parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    QString userEmail() const { return m_userEmail; }
    bool isAdmin() const { return m_isAdmin; }

    // Whether email is the configured administrator address, letter case included.
    static bool isAdministrator(const QString& email);
    // The avatar's letter: the e-mail's first character in upper case, "U" without an e-mail.
    static QString avatarLetter(const QString& email);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    QWidget* entries(const framework::Localisation& localisation);
    QWidget* footer();

    int m_selectedIndex;
    QString m_userEmail;
    bool m_isAdmin;
};

} // namespace quorvantis::shell
