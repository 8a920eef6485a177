#pragma once

#include <QStringList>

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
    // The document is named after the file's base name. Null when the file cannot be read; every problem found
    // (unreadable file, unusable GROUP line) is appended to problems as a text naming the file.
    static boost::shared_ptr<ChemDoc> Read(const QString& path, QStringList& problems);
};
