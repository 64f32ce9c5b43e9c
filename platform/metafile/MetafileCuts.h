#pragma once

#include <QByteArray>
#include <QHash>
#include <cstddef>
#include <mutex>
#include <optional>

namespace platform {

// Where plays of a file stop once one of them ran out of time: the cut belongs to the file's bytes
// (a digest of them), not to one loaded copy, so that the same bubble loaded twice, shown on the
// screen and saved in a picture, at any size, draws the same records. Process-wide and thread-safe.
class MetafileCuts {
public:
    static MetafileCuts& Shared();

    // The record index at which plays of the file with this digest stop, if one ever ran out of time.
    std::optional<size_t> CutOf(const QByteArray& digest) const;
    // A play of the file stopped before record: later plays stop there too (or at an earlier cut).
    void Cut(const QByteArray& digest, size_t record);

    static QByteArray DigestOf(const QByteArray& bytes);

private:
    mutable std::mutex m_mutex;
    QHash<QByteArray, size_t> m_cuts;
};

} // namespace platform
