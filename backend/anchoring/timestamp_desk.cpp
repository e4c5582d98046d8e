/*
 * Turns a proof into a timestamp reply, or into a pending or failed status, by the authority mode
 * the fault settings report at the moment of the call. The caller takes a due time from dueAt()
 * once, keeps it and passes it to each request(), since the desk stores nothing between calls.
 */
#include "anchoring/timestamp_desk.h"

#include "anchoring/standard_base64.h"
#include "timestamp_certificate_pdf.h"

namespace quorvantis::backend {

TimestampDesk::TimestampDesk(const TimestampAuthority& authority, const AnchoringFaults& faults,
                             const BackendClock& clock, std::string provider)
    : m_authority(authority)
    , m_faults(faults)
    , m_clock(clock)
    , m_provider(std::move(provider)) {}

std::int64_t TimestampDesk::dueAt() const {
    const auto authority = m_faults.authority();
    const bool delayed = authority.mode == AnchoringFaults::AuthorityMode::delayed;
    // With now at 1000 and a delay of 30 this gives 1030; in the other modes it gives 1000.
    return m_clock.now() + (delayed ? authority.delaySeconds : 0);
}

TimestampDesk::Outcome TimestampDesk::request(const StampedProof& proof, std::int64_t dueAt) const {
    switch (m_faults.authority().mode) {
    case AnchoringFaults::AuthorityMode::failing:
        return {"failed", std::nullopt};
    case AnchoringFaults::AuthorityMode::delayed:
        // The mode is read afresh, so dueAt matters just while the authority is still delayed. At
        // now == dueAt the token is issued.
        if (m_clock.now() < dueAt) {
            return {"pending", std::nullopt};
        }
        break;
    case AnchoringFaults::AuthorityMode::normal:
        break;
    }
    return {"ok", issue(proof)};
}

TimestampDesk::Issued TimestampDesk::issue(const StampedProof& proof) const {
    // The stamp and the certificate must show the same digest, so it is computed once.
    const auto digest = proof.imprintDigest();
    const auto stamp = m_authority.stamp(digest);
    const auto pdf = TimestampCertificatePdf::build(
        {m_provider, stamp.timestampedAt, proof.fileHash, digest, stamp.serialHex});
    const auto text = [](const std::vector<std::uint8_t>& bytes) {
        return StandardBase64::encode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    };
    return {text(stamp.replyDer), stamp.timestampedAt, text(pdf)};
}

} // namespace quorvantis::backend
