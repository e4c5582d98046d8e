// Creates, joins, lists or administers workspaces as one account, through the real plugins, against a
// running backend:
//   workspace_driver --backend ORIGIN --email E --password P --phrase-file F COMMAND
// with COMMAND one of: create NAME | join CODE | list | share W FILEHASH TITLE PASSWORD | read W
//   | revoke W EMAIL | renew W | role W EMAIL ROLE | dissolve W
// ("read" prints a line per shared proof: fingerprint, title and password, tab-separated; "renew" prints
// the new code, valid for 7 days; ROLE is admin, member or viewer).
// F holds the account's recovery phrase; when it does not exist a new phrase is made, bound to the account
// and written there. Only the result goes to the standard output (the client's console lines go to the
// standard error). Exit status 0 only on success.
#include "identity_providers.h"
#include "workspace_client.h"
#include "workspaces/models/workspace_role.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;
using quorvantis::testing::WorkspaceClient;

struct Arguments {
    QString backend;
    QString email;
    QString password;
    QString phraseFile;
    QString command;
    QStringList operands;
    QString operand() const { return operands.value(0); }
};

// How many operands each command takes.
const QHash<QString, int> kOperandCounts = {
    {QStringLiteral("create"), 1}, {QStringLiteral("join"), 1}, {QStringLiteral("list"), 0},
    {QStringLiteral("share"), 4},  {QStringLiteral("read"), 1}, {QStringLiteral("revoke"), 2},
    {QStringLiteral("renew"), 1},  {QStringLiteral("role"), 3}, {QStringLiteral("dissolve"), 1}};

std::optional<Arguments> parse(const QStringList& args) {
    Arguments parsed;
    int index = 1;
    for (; index + 1 < args.size() && args[index].startsWith(QStringLiteral("--")); index += 2) {
        const QString& value = args[index + 1];
        if (args[index] == QLatin1String("--backend")) {
            parsed.backend = value;
        } else if (args[index] == QLatin1String("--email")) {
            parsed.email = value;
        } else if (args[index] == QLatin1String("--password")) {
            parsed.password = value;
        } else if (args[index] == QLatin1String("--phrase-file")) {
            parsed.phraseFile = value;
        } else {
            return std::nullopt;
        }
    }
    if (index < args.size()) {
        parsed.command = args[index++];
    }
    parsed.operands = args.mid(index);
    if (parsed.backend.isEmpty() || parsed.email.isEmpty() || parsed.phraseFile.isEmpty() ||
        kOperandCounts.value(parsed.command, -1) != parsed.operands.size()) {
        return std::nullopt;
    }
    return parsed;
}

// The standard output as it was given, before the console lines were sent to the standard error.
FILE* results = stdout;

void print(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), results);
    std::fflush(results);
}

void fail(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// The stored phrase, or a new one, bound to the signed-in account once the scope runs.
std::optional<QString> phraseOf(const QString& file, bool& made) {
    QFile stored(file);
    if (stored.exists()) {
        if (!stored.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return QString::fromUtf8(stored.readAll()).trimmed();
    }
    made = true;
    return quorvantis::identity::IdentityService::generateMnemonic();
}

bool bind(WorkspaceClient& client) {
    const auto& status = quorvantis::identity::identityBindingStatusProvider;
    const auto kept = client.scope->listen(status, [](const auto*, const auto&) {});
    waitUntil([&] { return !client.scope->read(status).isLoading(); }, 60000);
    const auto* verdict = client.scope->read(status).valueOrNull();
    return verdict != nullptr && *verdict == quorvantis::identity::IdentityBindingStatus::matches;
}

// Once the list has been received and the state has stopped changing for a while.
void settle(WorkspaceClient& client) {
    waitUntil([&] { return !client.console.filter(QStringLiteral("workspace(s) reçu(s)")).isEmpty(); },
              30000);
    std::size_t states = 0;
    while (states != client.seen.size()) {
        states = client.seen.size();
        waitUntil([] { return false; }, 2000);
    }
}

// A proof shared as the proof detail shares it, without its record.
bool share(WorkspaceClient& client, const QStringList& operands) {
    quorvantis::workspaces::WorkspaceNotifier::ProofShare proof;
    proof.workspaceId = operands[0];
    proof.fileHash = operands[1];
    proof.title = operands[2];
    proof.filePassword = operands[3];
    if (!awaitTask(client.notifier().shareProofToWorkspace(std::move(proof)))) {
        fail(QStringLiteral("the proof was not shared"));
        return false;
    }
    return true;
}

// The workspace's proofs once its selection has read them and they have stopped changing.
bool read(WorkspaceClient& client, const QString& workspaceId) {
    awaitTask(client.notifier().selectWorkspace(workspaceId));
    if (client.state().error || !client.state().workspaceKey) {
        fail(client.state().error.value_or(QStringLiteral("the workspace did not open")));
        return false;
    }
    settle(client);
    const quorvantis::workspaces::WorkspaceState state = client.state();
    for (const auto& bundle : state.bundles) {
        const auto metadata = state.bundleMetadata.find(bundle.bundleId);
        if (metadata == state.bundleMetadata.end()) {
            print(bundle.bundleId + QStringLiteral("\t\t"));
            continue;
        }
        print(bundle.bundleId + QLatin1Char('\t') + metadata->title + QLatin1Char('\t') +
              metadata->filePassword.value_or(QString()));
    }
    return true;
}

// The uid of the selected workspace's member with that address, once the members have arrived.
std::optional<QString> memberWithEmail(WorkspaceClient& client, const QString& email) {
    waitUntil([&] { return !client.state().members.empty(); }, 30000);
    for (const auto& member : client.state().members) {
        if (member.email.compare(email, Qt::CaseInsensitive) == 0) {
            return member.uid;
        }
    }
    return std::nullopt;
}

std::optional<quorvantis::workspaces::WorkspaceRole> roleNamed(const QString& name) {
    using quorvantis::workspaces::WorkspaceRole;
    for (const WorkspaceRole role : {WorkspaceRole::admin, WorkspaceRole::member, WorkspaceRole::viewer}) {
        if (quorvantis::workspaces::workspaceRoleToString(role).compare(name, Qt::CaseInsensitive) == 0) {
            return role;
        }
    }
    return std::nullopt;
}

// revoke, renew, role and dissolve.
int administer(WorkspaceClient& client, const Arguments& args) {
    const QString& workspaceId = args.operands[0];
    if (args.command == QLatin1String("dissolve")) {
        return awaitTask(client.notifier().dissolveWorkspace(workspaceId)) ? 0 : 1;
    }
    awaitTask(client.notifier().selectWorkspace(workspaceId));
    if (!client.state().workspaceKey) {
        fail(client.state().error.value_or(QStringLiteral("the workspace could not be opened")));
        return 1;
    }
    if (args.command == QLatin1String("renew")) {
        const auto code =
            awaitTask(client.notifier().regenerateInviteCode(QDateTime::currentDateTimeUtc().addDays(7)));
        if (code) {
            print(*code);
        }
        return code ? 0 : 1;
    }
    const std::optional<QString> uid = memberWithEmail(client, args.operands[1]);
    if (!uid) {
        fail(QStringLiteral("no member with the address ") + args.operands[1]);
        return 1;
    }
    if (args.command == QLatin1String("revoke")) {
        return awaitTask(client.notifier().revokeMember(*uid)) ? 0 : 1;
    }
    const auto role = roleNamed(args.operands[2]);
    if (!role) {
        fail(QStringLiteral("the role is admin, member or viewer, not ") + args.operands[2]);
        return 1;
    }
    return awaitTask(client.notifier().changeMemberRole(*uid, *role)) ? 0 : 1;
}

int execute(WorkspaceClient& client, const Arguments& args) {
    try {
        client.signIn(args.email, args.password);
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
        return 1;
    }
    bool made = false;
    const std::optional<QString> phrase = phraseOf(args.phraseFile, made);
    if (!phrase || !quorvantis::identity::IdentityService::validateMnemonic(*phrase)) {
        fail(QStringLiteral("no valid recovery phrase in ") + args.phraseFile);
        return 1;
    }
    client.setPhrase(*phrase);
    client.start({quorvantis::identity::workspaceKeyUnwrapperProvider.overrideWith(
        [](quorvantis::framework::state::Ref& ref)
            -> std::shared_ptr<const quorvantis::identity::WorkspaceKeyUnwrapper> {
            return ref.watch(quorvantis::workspaces::workspaceCipherProvider);
        })});
    if (made) {
        if (!bind(client)) {
            fail(QStringLiteral("the new phrase could not be bound to the account"));
            return 1;
        }
        QFile file(args.phraseFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(phrase->toUtf8() + '\n') < 0) {
            fail(QStringLiteral("cannot write ") + args.phraseFile);
            return 1;
        }
    }
    if (args.command == QLatin1String("create")) {
        const auto code = awaitTask(client.notifier().createWorkspace(
            args.operand(), std::nullopt, QDateTime::currentDateTimeUtc().addDays(7)));
        if (!code) {
            fail(client.state().error.value_or(QStringLiteral("creation failed")));
            return 1;
        }
        print(*code);
        return 0;
    }
    if (args.command == QLatin1String("join")) {
        const auto id = awaitTask(client.notifier().joinWorkspace(args.operand()));
        if (!id) {
            fail(client.state().error.value_or(QStringLiteral("join failed")));
            return 1;
        }
        print(*id);
        return 0;
    }
    if (args.command == QLatin1String("share")) {
        return share(client, args.operands) ? 0 : 1;
    }
    if (args.command == QLatin1String("read")) {
        return read(client, args.operand()) ? 0 : 1;
    }
    if (args.command == QLatin1String("list")) {
        settle(client);
        for (const auto& workspace : client.state().workspaces) {
            print(workspace.id + QLatin1Char('\t') + workspace.decryptedName.value_or(QString()));
        }
        return 0;
    }
    return administer(client, args);
}

int run(const Arguments& args) {
    WorkspaceClient client(args.backend, std::chrono::milliseconds(500));
    const int status = execute(client, args);
    for (const QString& line : std::as_const(client.console)) {
        fail(line);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    results = fdopen(dup(STDOUT_FILENO), "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    QCoreApplication application(argc, argv);
    const std::optional<Arguments> args = parse(QCoreApplication::arguments());
    if (!args) {
        fail(QStringLiteral("usage: workspace_driver --backend ORIGIN --email E --password P --phrase-file F "
                            "create NAME | join CODE | list | share W FILEHASH TITLE PASSWORD | read W | "
                            "revoke W EMAIL | renew W | role W EMAIL ROLE | dissolve W"));
        return 2;
    }
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = run(*args);
        QCoreApplication::exit(status);
    });
    QCoreApplication::exec();
    return status;
}
