// Writes entries into a box in the folder given as argument, reporting each one once it is committed,
// until it is killed: the local-box test checks that every reported write survives.
#include "shell/store/local_box.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    auto box = quorvantis::shell::LocalBox::open(QString::fromUtf8(argv[1]), "quorvantis_secure_vault",
                                                 QByteArray(32, '\x11'));
    for (int i = 0;; ++i) {
        box->put(QStringLiteral("entry_%1").arg(i), QStringLiteral("value_%1").arg(i));
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
