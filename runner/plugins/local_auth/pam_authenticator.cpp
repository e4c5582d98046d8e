/*
 * Verifies a user by running PAM transactions whose questions are answered by a callback. Each
 * probe or attempt sets up a Conversation, starts a Transaction on it and lets the auth stack call
 * converse(), which obtains secrets from the source and records what was asked. The PAM status
 * alone does not decide the result: those records separate a cancelled attempt from a refused one,
 * and a stack that asked for a secret from one that did not. The Conversation must outlive its
 * Transaction, so it is declared first.
 */
#include "pam_authenticator.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace quorvantis::runner {

namespace {

// What one pass of the stacks asked and got.
struct Conversation {
    // Null during a probe, which has nobody to ask. The secret buffer is null then too.
    const PamAuthenticator::SecretSource* source = nullptr;
    SecretBuffer* secret = nullptr;
    bool askedSecret = false;
    bool cancelled = false;
};

void freeAnswers(pam_response* answers, int count) {
    for (int i = 0; i < count; ++i) {
        if (answers[i].resp != nullptr) {
            // explicit_bzero is used because a plain memset just before free may be optimised
            // away. The length comes from the terminator, so an answer must be a C string.
            explicit_bzero(answers[i].resp, std::strlen(answers[i].resp));
            std::free(answers[i].resp);
        }
    }
    std::free(answers);
}

int converse(int count, const struct pam_message** messages, struct pam_response** responses, void* data) {
    auto& chat = *static_cast<Conversation*>(data);
    if (count <= 0 || count > PAM_MAX_NUM_MSG) {
        return PAM_CONV_ERR;
    }
    // Some modules pass no answer array with their notices.
    auto* answers =
        responses != nullptr ? static_cast<pam_response*>(std::calloc(count, sizeof(pam_response))) : nullptr;
    // Answers match messages by index. A notice is skipped but keeps its zeroed slot: for a notice
    // followed by a prompt, slot 0 stays empty and slot 1 holds the secret.
    for (int i = 0; i < count; ++i) {
        const int style = messages[i]->msg_style;
        if (style == PAM_ERROR_MSG || style == PAM_TEXT_INFO) {
            continue;
        }
        if (style != PAM_PROMPT_ECHO_OFF && style != PAM_PROMPT_ECHO_ON) {
            if (answers != nullptr) {
                freeAnswers(answers, count);
            }
            return PAM_CONV_ERR;
        }
        // Recorded before the answer is sought, because canVerify() needs to know that a secret
        // was wanted even though it supplies none.
        chat.askedSecret = true;
        const bool given = answers != nullptr && chat.source != nullptr && (*chat.source)(*chat.secret);
        if (!given) {
            // A probe has no source, so its missing answer is not counted as a cancellation.
            chat.cancelled = chat.source != nullptr;
            if (chat.secret != nullptr) {
                chat.secret->wipe();
            }
            if (answers != nullptr) {
                freeAnswers(answers, count);
            }
            return PAM_CONV_ERR;
        }
        // PAM releases answers with free(), hence a malloc copy. The buffer is wiped before the
        // copy is checked, so it is emptied on the failure path as well, and a second prompt asks
        // the source anew.
        answers[i].resp = chat.secret->mallocCopy();
        chat.secret->wipe();
        if (answers[i].resp == nullptr) {
            freeAnswers(answers, count);
            return PAM_BUF_ERR;
        }
    }
    if (responses != nullptr) {
        *responses = answers;
    }
    // On success the array and its strings belong to PAM; on the error paths above they are freed
    // here and the caller's pointer is left untouched.
    return PAM_SUCCESS;
}

// A started transaction, ended whatever happens.
class Transaction {
public:
    Transaction(const PamLibrary& library, const QString& service, const QString& user, Conversation& chat)
        : m_library(library)
        , m_conv{converse, &chat} {
        const QByteArray serviceName = service.toUtf8();
        const QByteArray userName = user.toUtf8();
        m_status = library.start(serviceName.constData(), userName.constData(), &m_conv, &m_handle);
        if (m_status != PAM_SUCCESS) {
            // A failed start leaves nothing to end, and a null handle tells both started() and the
            // destructor so.
            m_handle = nullptr;
        }
    }
    // Two copies would end the same handle twice.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (m_handle != nullptr) {
            m_library.end(m_handle, m_status);
        }
    }

    bool started() const { return m_handle != nullptr; }
    // Call only after started() is true. The status is stored as well as returned because the
    // destructor hands the latest one to PAM when it ends the transaction.
    int authenticate(int flags) { return m_status = m_library.authenticate(m_handle, flags); }
    int acctMgmt(int flags) { return m_status = m_library.acctMgmt(m_handle, flags); }

private:
    const PamLibrary& m_library;
    struct pam_conv m_conv;
    pam_handle_t* m_handle = nullptr;
    int m_status = PAM_SUCCESS;
};

QString sessionUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() gives -1 when the system sets no limit, and 16384 bytes are used then.
    std::vector<char> storage(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user id without an entry returns 0 with a null result, so both are tested. The empty name
    // that follows makes canVerify() false and attempt() unavailable.
    if (getpwuid_r(getuid(), &entry, storage.data(), storage.size(), &found) != 0 || found == nullptr) {
        return {};
    }
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

PamAuthenticator::PamAuthenticator(QString service, QString user, const std::string& library)
    : m_library(PamLibrary::load(library))
    , m_service(std::move(service))
    , m_user(std::move(user)) {}

PamAuthenticator PamAuthenticator::forSessionUser() {
    return PamAuthenticator(QString::fromLatin1(kService), sessionUserName());
}

bool PamAuthenticator::canVerify() const {
    if (!m_library || m_user.isEmpty()) {
        return false;
    }
    Conversation chat;
    Transaction transaction(*m_library, m_service, m_user, chat);
    // The account is checked first here, so one that is expired or otherwise refused never reaches
    // the auth stack.
    if (!transaction.started() || transaction.acctMgmt(PAM_SILENT) != PAM_SUCCESS) {
        return false;
    }
    const int status = transaction.authenticate(PAM_SILENT);
    // The probe gives no secret, so a success would mean the stack passes without needing one.
    // Asked and failed gives true; denied without asking, or passed, gives false.
    return chat.askedSecret && status != PAM_SUCCESS;
}

PamAuthenticator::Outcome PamAuthenticator::attempt(const SecretSource& source, SecretBuffer& secret) const {
    if (!m_library || m_user.isEmpty()) {
        return Outcome::unavailable;
    }
    Conversation chat;
    chat.source = &source;
    chat.secret = &secret;
    Transaction transaction(*m_library, m_service, m_user, chat);
    if (!transaction.started()) {
        return Outcome::unavailable;
    }
    const int status = transaction.authenticate(0);
    // Covers a secret that converse() did not get to wipe, whatever way the stack ended.
    secret.wipe();
    // Tested before the status, since a cancellation reaches PAM as a conversation error and would
    // otherwise count as refused.
    if (chat.cancelled) {
        return Outcome::cancelled;
    }
    if (status != PAM_SUCCESS || !chat.askedSecret) {
        return Outcome::refused;
    }
    // The right password is not enough: an account status other than success, such as an expired
    // password that must be changed, is refused.
    return transaction.acctMgmt(0) == PAM_SUCCESS ? Outcome::passed : Outcome::refused;
}

} // namespace quorvantis::runner
