#pragma once

#include <QStringList>
#include <QtGlobal>

#include <boost/shared_ptr.hpp>

class ChemDoc;
class QString;

// Reads a query file (*.chm, *.enc) into a query model: a document whose tree root holds, as its first child, a
// FeatureSet QueryOp with one Feature QueryOp per token of the file's FIT lines, followed by one NamedCollection per
// GROUP line.
//
//   <anything> FIT (HB_ACCEPTOR HB_DONOR HYDROPHOBIC)   features, in file order
//   GROUP Donors: 2 4                                   a feature group; the numbers are 1-based positions among
//                                                       all features of the file, in file order
class QueryFileReader
{
public:
    // A query file larger than this is not opened (a query of hundreds of features holds a few kilobytes), so a
    // padded or endless file costs a bounded amount of memory.
    static constexpr qint64 SizeLimit = 4 * 1024 * 1024;

    // The document is named after the file's base name. Null when the file cannot be read; every problem found
    // (unreadable file, unusable GROUP line) is appended to problems as a text naming the file.
    static boost::shared_ptr<ChemDoc> Read(const QString& path, QStringList& problems);
};
