#pragma once

#include "platform/metafile/MetafileHeader.h"
#include "platform/metafile/MetafileRecord.h"

#include <QByteArray>
#include <vector>

namespace platform {

// A loaded metafile: its header and the decoded records, in file order.
struct MetafileContent {
    MetafileHeader header;
    std::vector<MetafileRecord> records;
    QByteArray digest; // of the file's bytes: where its plays are cut (MetafileCuts)
};

} // namespace platform
