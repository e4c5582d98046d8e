#include "store/secure_box_store.h"

namespace quorvantis::shell {

QCoro::Task<> SecureBoxStore::writeBoxString(QString key, QString value) {
    m_box.put(key, value);
    co_return;
}

QCoro::Task<> SecureBoxStore::deleteBoxKey(QString key) {
    m_box.remove(key);
    co_return;
}

} // namespace quorvantis::shell
