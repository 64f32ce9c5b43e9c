/*
 * Keeps, for each digest of a file's bytes, the earliest record index at which a play ran out of
 * time, in one process-wide table guarded by a mutex.
 */
#include "platform/metafile/MetafileCuts.h"

#include <QCryptographicHash>

namespace platform {

MetafileCuts& MetafileCuts::Shared()
{
    // A function-local static is initialised once, even when threads race to it.
    static MetafileCuts cuts;
    return cuts;
}

std::optional<size_t> MetafileCuts::CutOf(const QByteArray& digest) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_cuts.constFind(digest);
    if (found == m_cuts.constEnd())
        return std::nullopt;
    return *found;
}

void MetafileCuts::Cut(const QByteArray& digest, size_t record)
{
    const std::lock_guard lock(m_mutex);
    auto found = m_cuts.find(digest);
    if (found == m_cuts.end())
        m_cuts.insert(digest, record);
    else if (record < *found)
        *found = record;
}

QByteArray MetafileCuts::DigestOf(const QByteArray& bytes)
{
    // The raw 32-byte SHA-256 is the table key.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace platform
