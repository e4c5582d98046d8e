/*
 * Decides who may read or write workspaces, the documents below them, and workspace invites.
 * checkCommit hands each governed path of a commit to a CommitJudge, which compares the document
 * before and after the batch and picks the rule for its collection. The rules lean on one another
 * through that shared view: a new workspace needs its owner's membership, and revoking a member of
 * a workspace that stays needs a higher wmkVersion. A broken rule throws and ends the judging, so
 * returning normally is the permission. Reads are simpler and mostly ask a supplied lookup whether
 * the caller has a membership.
 */
#include "workspace_rules.h"

#include "documents/rest_error.h"
#include "documents/timestamp.h"
#include "documents/value_codec.h"

#include <array>
#include <openssl/evp.h>
#include <set>

namespace quorvantis::backend {

using nlohmann::json;

namespace {

constexpr char kWorkspaces[] = "workspaces";
constexpr char kInvites[] = "workspaceInvites";
// These fields share one rule in mayChangeWorkspaceField: an owner or admin may set them, but
// clearing them takes the owner.
const std::set<std::string> kInviteFields = {"inviteCodeHash", "inviteJoinHash", "inviteCodeExpiry",
                                             "transportEncryptedWmk"};

[[noreturn]] void deny() {
    throw RestError(RestError::Code::PermissionDenied, "Missing or insufficient permissions.");
}

// Used as a statement in the judge methods: a false condition leaves by exception, so the code
// after a call may rely on what was required.
void require(bool allowed) {
    if (!allowed) {
        deny();
    }
}

// Null fields stand for a document that does not exist, so callers can pass a view's result on
// unchecked. The returned pointer points into fields and lives no longer than it does.
const json* valueOf(const json* fields, const char* key) {
    if (fields == nullptr || !fields->is_object()) {
        return nullptr;
    }
    const auto found = fields->find(key);
    return found == fields->end() ? nullptr : &*found;
}

// A field that is absent and one holding an explicit null value are treated alike.
bool isNullish(const json* value) {
    return value == nullptr || value->contains("nullValue");
}

std::optional<std::string> textOf(const json* fields, const char* key) {
    const json* value = valueOf(fields, key);
    if (value == nullptr || !value->contains("stringValue")) {
        return std::nullopt;
    }
    return (*value)["stringValue"].get<std::string>();
}

// The fallback covers both a missing field and one that does not decode as an integer, so callers
// choose what "no number" means: 1 for a stored wmkVersion, 0 for a count.
std::int64_t integerOf(const json* fields, const char* key, std::int64_t fallback) {
    const json* value = valueOf(fields, key);
    if (value == nullptr) {
        return fallback;
    }
    return ValueCodec::integerOf(*value).value_or(fallback);
}

bool isTrue(const json* fields, const char* key) {
    const json* value = valueOf(fields, key);
    return value != nullptr && value->value("booleanValue", false);
}

std::optional<Timestamp> timestampOf(const json* value) {
    if (value == nullptr || !value->contains("timestampValue")) {
        return std::nullopt;
    }
    return Timestamp::parse((*value)["timestampValue"].get<std::string>());
}

// The keys whose values differ, added and removed ones included.
std::set<std::string> changedKeys(const json& before, const json& after) {
    std::set<std::string> changed;
    for (const auto& [key, value] : before.items()) {
        // contains must come first: operator[] on a const json object may not be used with a
        // missing key.
        if (!after.contains(key) || after[key] != value) {
            changed.insert(key);
        }
    }
    for (const auto& [key, value] : after.items()) {
        if (!before.contains(key)) {
            changed.insert(key);
        }
    }
    return changed;
}

bool within(const std::set<std::string>& keys, const std::set<std::string>& allowed) {
    for (const std::string& key : keys) {
        if (allowed.count(key) == 0) {
            return false;
        }
    }
    return true;
}

// Gives 64 lower-case hex digits, high half of the byte first: 0xAF becomes "af". holdsJoinProof
// compares the text exactly, so a stored hash in upper case would not match.
std::string sha256Hex(const std::string& text) {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

ResourcePath workspacePath(const std::string& workspaceId) {
    return ResourcePath::fromRelative(std::string(kWorkspaces) + "/" + workspaceId);
}

ResourcePath memberPath(const std::string& workspaceId, const std::string& uid) {
    return workspacePath(workspaceId).child("members").child(uid);
}

// One commit judged document by document.
class CommitJudge {
public:
    // Keeps references to the uid and the view, so both must outlive the judge.
    CommitJudge(const std::string& uid, std::int64_t now, const CommitView& view)
        : m_uid(uid)
        , m_now(now)
        , m_view(view) {}

    void judge(const ResourcePath& path) {
        const auto& segments = path.segments();
        const json* before = m_view.before(path);
        const json* after = m_view.after(path);
        if (before == nullptr && after == nullptr) {
            return; // a delete of nothing changes nothing
        }
        if (segments[0] == kInvites) {
            // An invite sits directly under its collection, as in workspaceInvites/HASH; anything
            // deeper is refused.
            require(segments.size() == 2);
            judgeInvite(segments[1], before, after);
            return;
        }
        const std::string& workspaceId = segments[1];
        if (segments.size() == 2) {
            judgeWorkspace(workspaceId, before, after);
            return;
        }
        // Below a workspace the accepted shape is collection and document, as in
        // workspaces/w1/members/u1, which has four segments. Shorter or deeper paths are refused
        // before segments[3] is read.
        require(segments.size() == 4);
        // Nothing is created below a workspace that does not exist once the batch is applied.
        require(before != nullptr || m_view.after(workspacePath(workspaceId)) != nullptr);
        const std::string& collection = segments[2];
        const std::string& id = segments[3];
        if (collection == "members") {
            judgeMember(workspaceId, id, before, after);
        } else if (collection == "rotations") {
            judgeRotation(workspaceId, id, before, after);
        } else if (collection == "bundles") {
            judgeBundle(workspaceId, before, after);
        } else if (collection == "directories") {
            judgeDirectory(workspaceId, id, after);
        } else if (collection == "auditLog") {
            judgeAuditEntry(workspaceId, before, after);
        } else {
            // A collection without a rule of its own is closed, so a new one needs a branch here
            // before clients can write it.
            deny();
        }
    }

private:
    // The caller's role in the workspace: from its membership before the batch, else from the one the
    // batch creates; none for a stranger.
    std::optional<std::string> roleIn(const std::string& workspaceId) const {
        // The id may come from the content of an invite rather than from a path, so it is checked
        // before a path is built from it.
        if (!ResourcePath::isValidId(workspaceId)) {
            return std::nullopt;
        }
        const ResourcePath member = memberPath(workspaceId, m_uid);
        // The stored membership wins over the one in the batch. A caller cannot raise its role by
        // writing it in the same commit, and an owner who deletes the workspace together with its
        // own membership still counts as owner for the whole batch.
        const json* membership = m_view.before(member);
        if (membership == nullptr) {
            membership = m_view.after(member);
        }
        if (membership == nullptr) {
            return std::nullopt;
        }
        // A membership without a readable role still makes a member, with the least role.
        return textOf(membership, "role").value_or("VIEWER");
    }
    bool isMember(const std::string& workspaceId) const { return roleIn(workspaceId).has_value(); }
    bool isOwner(const std::string& workspaceId) const { return roleIn(workspaceId) == "OWNER"; }
    bool isOwnerOrAdmin(const std::string& workspaceId) const {
        const auto role = roleIn(workspaceId);
        return role == "OWNER" || role == "ADMIN";
    }
    bool createdInBatch(const ResourcePath& path) const {
        return m_view.before(path) == nullptr && m_view.after(path) != nullptr;
    }
    bool deletedInBatch(const ResourcePath& path) const {
        return m_view.before(path) != nullptr && m_view.after(path) == nullptr;
    }
    // Another member's membership of the workspace that the batch deletes.
    bool deletesAnotherMembership(const std::string& workspaceId) const {
        // Looks through all paths the batch writes, since the judge sees one document at a time
        // and the workspace's memberCount must be backed by a deletion elsewhere in the batch.
        for (const ResourcePath& path : m_view.written()) {
            const auto& s = path.segments();
            if (s.size() == 4 && s[0] == kWorkspaces && s[1] == workspaceId && s[2] == "members" &&
                s[3] != m_uid && deletedInBatch(path)) {
                return true;
            }
        }
        return false;
    }

    void judgeWorkspace(const std::string& workspaceId, const json* before, const json* after) const {
        if (before == nullptr) {
            // Creation needs both halves: ownerId names the caller, and the caller holds an OWNER
            // membership once the batch is applied. judgeMember asks for the reverse when that
            // membership is new, so neither can be written without the other.
            require(textOf(after, "ownerId") == m_uid &&
                    textOf(m_view.after(memberPath(workspaceId, m_uid)), "role") == "OWNER");
            return;
        }
        if (after == nullptr) {
            require(isOwner(workspaceId));
            return;
        }
        // A joining caller passes here too, because roleIn falls back to the membership the batch
        // creates. Without that, a join could not raise memberCount in the same commit.
        require(isMember(workspaceId));
        for (const std::string& key : changedKeys(*before, *after)) {
            require(mayChangeWorkspaceField(workspaceId, key, before, after));
        }
        // A new invite code withdraws the previous one in the same batch.
        const std::optional<std::string> previous = textOf(before, "inviteCodeHash");
        // Clearing the code counts as a change as well, so its invite must go too. Only the state
        // after the batch matters: an invite that was already gone passes.
        if (previous && textOf(after, "inviteCodeHash") != previous && ResourcePath::isValidId(*previous)) {
            require(m_view.after(ResourcePath::fromRelative(std::string(kInvites) + "/" + *previous)) ==
                    nullptr);
        }
    }

    bool mayChangeWorkspaceField(const std::string& workspaceId, const std::string& key, const json* before,
                                 const json* after) const {
        if (key == "bundleCount") {
            return true;
        }
        if (key == "memberCount") {
            // The count moves by one and needs a matching membership write. Going from 3 to 4
            // requires the caller's own membership to be created in the batch; going from 3 to 2
            // requires the owner to delete somebody else's.
            const std::int64_t change =
                integerOf(after, "memberCount", 0) - integerOf(before, "memberCount", 0);
            const bool joined = createdInBatch(memberPath(workspaceId, m_uid));
            return (change == 1 && joined) ||
                   (change == -1 && isOwner(workspaceId) && deletesAnotherMembership(workspaceId));
        }
        if (kInviteFields.count(key) != 0) {
            // A removed key reads as null, so dropping a field falls under the stricter owner
            // rule, just like writing an explicit null.
            return isNullish(valueOf(after, key.c_str())) ? isOwner(workspaceId)
                                                          : isOwnerOrAdmin(workspaceId);
        }
        if (key == "encryptedName" || key == "encryptedDescription") {
            return isOwner(workspaceId);
        }
        if (key == "wmkVersion") {
            // The version rises by exactly one, together with its rotation document. A workspace
            // without a stored version counts as 1, so its first rotation must write 2 and create
            // rotations/2 in the same batch.
            const std::int64_t version = integerOf(after, "wmkVersion", 0);
            return isOwner(workspaceId) && version == integerOf(before, "wmkVersion", 1) + 1 &&
                   createdInBatch(
                       workspacePath(workspaceId).child("rotations").child(std::to_string(version)));
        }
        // Fields not named above are fixed after creation, ownerId among them.
        return false;
    }

    void judgeMember(const std::string& workspaceId, const std::string& memberUid, const json* before,
                     const json* after) const {
        const ResourcePath workspace = workspacePath(workspaceId);
        if (before == nullptr) {
            // A membership is created by its own user; not even the owner can add someone else.
            require(memberUid == m_uid && textOf(after, "uid") == m_uid);
            const std::optional<std::string> role = textOf(after, "role");
            if (role == "OWNER") {
                require(createdInBatch(workspace) && textOf(m_view.after(workspace), "ownerId") == m_uid);
            } else {
                // A newcomer enters as an approved MEMBER with a valid join token. Other roles
                // come later, through the owner's role change below.
                require(role == "MEMBER" && isTrue(after, "isApproved") && holdsJoinProof(workspace, after));
            }
            return;
        }
        if (after == nullptr) {
            const bool workspaceGone = m_view.after(workspace) == nullptr;
            if (memberUid == m_uid) {
                require(workspaceGone);
                return;
            }
            // Revoking a member of a workspace that stays requires a higher wmkVersion in the same
            // batch. judgeWorkspace limits that rise to one step and ties it to a new rotation
            // document.
            const bool rotates = integerOf(m_view.after(workspace), "wmkVersion", 1) >
                                 integerOf(m_view.before(workspace), "wmkVersion", 1);
            require(isOwner(workspaceId) && (workspaceGone || rotates));
            return;
        }
        const std::set<std::string> changed = changedKeys(*before, *after);
        if (memberUid == m_uid) {
            // One's own membership accepts new key data but no role change, and this holds for the
            // owner too.
            require(within(changed, {"encryptedWmk", "wmkVersion"}));
            return;
        }
        const std::optional<std::string> role = textOf(after, "role");
        // The owner may change the role of others and nothing else in their membership. OWNER can
        // be neither given nor taken away here.
        require(isOwner(workspaceId) && within(changed, {"role"}) && textOf(before, "role") != "OWNER" &&
                (role == "ADMIN" || role == "MEMBER" || role == "VIEWER"));
    }

    // The join token of the current code, while the code has not expired.
    bool holdsJoinProof(const ResourcePath& workspace, const json* membership) const {
        // The hash and expiry are read from the workspace as it was before the batch, so a caller
        // cannot supply its own hash next to a matching token.
        const json* current = m_view.before(workspace);
        const std::optional<std::string> joinHash = textOf(current, "inviteJoinHash");
        const std::optional<std::string> token = textOf(membership, "joinToken");
        if (!joinHash || !token || sha256Hex(*token) != *joinHash) {
            return false;
        }
        const json* expiry = valueOf(current, "inviteCodeExpiry");
        if (isNullish(expiry)) {
            return true;
        }
        const std::optional<Timestamp> until = timestampOf(expiry);
        // An expiry equal to the current time has already passed. A value that is set but is not a
        // timestamp gives no proof.
        return until && until->microseconds > m_now;
    }

    void judgeRotation(const std::string& workspaceId, const std::string& version, const json* before,
                       const json* after) const {
        require(isOwner(workspaceId));
        if (before == nullptr) {
            // The document id must be the next version in decimal: with wmkVersion 4 stored, "5"
            // is accepted. The stored workspace is read, so a workspace created in this batch
            // cannot have a rotation yet.
            const json* workspace = m_view.before(workspacePath(workspaceId));
            require(workspace != nullptr &&
                    version == std::to_string(integerOf(workspace, "wmkVersion", 1) + 1));
            return;
        }
        // A rotation never changes once written; the owner may delete it.
        require(after == nullptr);
    }

    void judgeBundle(const std::string& workspaceId, const json* before, const json* after) const {
        if (after == nullptr) {
            require(isOwner(workspaceId));
            return;
        }
        require(isMember(workspaceId));
        // The author is fixed at creation. Another member may edit a bundle of u1, but authorUid
        // must still say u1 afterwards.
        require(textOf(after, "authorUid") == (before == nullptr ? m_uid : textOf(before, "authorUid")));
    }

    // Every member writes folders; a folder names itself by its document id.
    void judgeDirectory(const std::string& workspaceId, const std::string& id, const json* after) const {
        require(isMember(workspaceId));
        require(after == nullptr || textOf(after, "id") == id);
    }

    void judgeAuditEntry(const std::string& workspaceId, const json* before, const json* after) const {
        if (before == nullptr) {
            // The size check together with the three named fields makes the entry exactly
            // actorUid, encryptedAction and timestamp; an additional field is refused.
            require(isMember(workspaceId) && textOf(after, "actorUid") == m_uid && after->size() == 3 &&
                    after->contains("encryptedAction") && after->contains("timestamp"));
            return;
        }
        // Entries cannot be edited, and they are deleted only along with their workspace, by its
        // owner.
        require(after == nullptr && isOwner(workspaceId) &&
                m_view.after(workspacePath(workspaceId)) == nullptr);
    }

    void judgeInvite(const std::string& hash, const json* before, const json* after) const {
        if (before != nullptr) {
            // An existing invite can be deleted but not changed. The right to do so comes from the
            // workspace named in the stored invite.
            require(after == nullptr &&
                    isOwnerOrAdmin(textOf(before, "workspaceId").value_or(std::string())));
            return;
        }
        const std::string workspaceId = textOf(after, "workspaceId").value_or(std::string());
        require(isOwnerOrAdmin(workspaceId) && textOf(after, "createdBy") == m_uid);
        // The workspace is read as the batch leaves it, so a new code and its invite can arrive in
        // one commit. The invite's id must be the workspace's current inviteCodeHash, and both
        // must carry the same wmkVersion.
        const json* workspace = m_view.after(workspacePath(workspaceId));
        require(workspace != nullptr && textOf(workspace, "inviteCodeHash") == hash &&
                integerOf(after, "wmkVersion", 1) == integerOf(workspace, "wmkVersion", 1));
    }

    const std::string& m_uid;
    std::int64_t m_now;
    const CommitView& m_view;
};

} // namespace

bool WorkspaceRules::governs(const ResourcePath& path) {
    const auto& segments = path.segments();
    return !segments.empty() && (segments[0] == kWorkspaces || segments[0] == kInvites);
}

bool WorkspaceRules::canRead(const std::optional<std::string>& uid, const ResourcePath& path,
                             const Exists& exists) {
    const auto& segments = path.segments();
    // A path of one segment is a whole top-level collection, which nobody may list.
    if (!uid || uid->empty() || segments.size() < 2) {
        return false;
    }
    if (segments[0] == kInvites) {
        return segments.size() == 2;
    }
    // Allowed without the lookup, so a user who is not a member can ask for their own membership
    // and find that there is none.
    if (segments.size() == 4 && segments[2] == "members" && segments[3] == *uid) {
        return true;
    }
    return exists(memberPath(segments[1], *uid));
}

void WorkspaceRules::checkCommit(const std::optional<std::string>& uid, std::int64_t nowMicroseconds,
                                 const CommitView& view) {
    if (!uid || uid->empty()) {
        deny();
    }
    CommitJudge judge(*uid, nowMicroseconds, view);
    // Paths outside these two collections are skipped here and get no verdict. Each governed path
    // sees the same before and after states, so the order of the writes does not decide whether
    // the commit passes.
    for (const ResourcePath& path : view.written()) {
        if (governs(path)) {
            judge.judge(path);
        }
    }
}

} // namespace quorvantis::backend
