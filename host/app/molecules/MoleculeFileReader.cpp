#include "app/molecules/MoleculeFileReader.h"

#include "app/molecules/GzipFileBuffer.h"
#include "app/molecules/RecordDetailsReader.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/RecordDetails.h"
#include "chem/TreeRoot.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string SdfRecordEnd = "$$$$";
const std::string Mol2RecordStart = "@<TRIPOS>MOLECULE";
constexpr int MaxReasonLength = 300;

QString Problem(const QString& path, const QString& what)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
}

QString WithoutGzip(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive) ? fileName.chopped(3) : fileName;
}

bool HasContent(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string Trimmed(const std::string& text)
{
    const std::string::size_type first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The lines of Open Babel's message that say what is wrong, without its banner.
void AddReasonLines(const std::string& message, QStringList& lines)
{
    for (const QString& line : QString::fromStdString(message).split(QLatin1Char('\n'))) {
        QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1String("====")) || text.startsWith(QLatin1String("***")))
            continue;
        if (text.startsWith(QLatin1String("WARNING:")))
            text = text.mid(8).trimmed();
        if (!lines.contains(text))
            lines << text;
    }
}

int OpenWithoutBlocking(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

QString ReasonOfErrno(int error)
{
    return QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
}

}

MoleculeFileReader::MoleculeFileReader(const QString& path)
    : m_path(path)
    , m_name(DocumentName(path))
{
}

MoleculeFileReader::~MoleculeFileReader()
{
    std::lock_guard<std::mutex> lock(OpenBabelMutex());
    m_mol.reset();
    m_conversion.reset();
}

QString MoleculeFileReader::FileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("does not exist");
    if (info.isDir())
        return QStringLiteral("is a folder");
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    // Opening without blocking also tells why a file cannot be read; a FIFO put in its place meanwhile does not
    // hang here.
    const int descriptor = OpenWithoutBlocking(path);
    if (descriptor < 0)
        return ReasonOfErrno(errno);
    ::close(descriptor);
    return QString();
}

QString MoleculeFileReader::DocumentName(const QString& path)
{
    const QString fileName = WithoutGzip(QFileInfo(path).fileName());
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

bool MoleculeFileReader::Open(QString& problem)
{
    {
        std::lock_guard<std::mutex> lock(OpenBabelMutex());
        m_conversion = std::make_unique<OpenBabel::OBConversion>();
        m_mol = std::make_unique<OpenBabel::OBMol>();
        OpenBabel::OBFormat* format = OpenBabel::OBConversion::FormatFromExt(WithoutGzip(m_path).toStdString());
        if (!format || !m_conversion->SetInFormat(format)) {
            problem = QStringLiteral("the file extension names no molecule format Open Babel reads");
            return false;
        }
    }
    const int descriptor = OpenWithoutBlocking(m_path);
    if (descriptor < 0) {
        problem = ReasonOfErrno(errno);
        return false;
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        problem = S_ISDIR(status.st_mode) ? QStringLiteral("is a folder") : QStringLiteral("is not a regular file");
        return false;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    m_openedIdentity = IdentityOf(status);
    m_buffer = std::make_unique<GzipFileBuffer>(descriptor);
    if (m_buffer->ErrorText()) {
        problem = QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(m_buffer->ErrorText()));
        return false;
    }
    m_stream = std::make_unique<std::istream>(m_buffer.get());
    const QString suffix = QFileInfo(WithoutGzip(m_path)).suffix().toLower();
    if (suffix == QLatin1String("sdf") || suffix == QLatin1String("sd") || suffix == QLatin1String("mol") ||
        suffix == QLatin1String("mdl"))
        m_records = Records::Sdf;
    else if (suffix == QLatin1String("mol2") || suffix == QLatin1String("ml2") || suffix == QLatin1String("sy2"))
        m_records = Records::Mol2;
    return true;
}

bool MoleculeFileReader::ReadNext(std::unique_ptr<Molecule>& molecule, QString& problem)
{
    molecule.reset();
    problem.clear();
    if (m_atEnd || !m_stream)
        return false;
    std::istream* input = m_stream.get();
    if (m_records != Records::WholeStream) {
        std::string text;
        if (!ReadRecordText(text)) {
            m_atEnd = true;
            return false;
        }
        m_recordStream.str(std::move(text));
        m_recordStream.clear();
        input = &m_recordStream;
    } else if (m_stream->peek() == std::char_traits<char>::eof()) {
        m_atEnd = true;
        return false;
    }
    ++m_recordNumber;

    std::lock_guard<std::mutex> lock(OpenBabelMutex());
    OpenBabel::obErrorLog.ClearLog();
    m_mol->Clear();
    m_mol->SetTitle("");
    const bool read = m_conversion->Read(m_mol.get(), input);
    if (read)
        molecule = Convert();
    const QString reason = read ? QString() : ReasonOfFailure();
    // Open Babel logs every step of every molecule; cleared per record, the log does not grow with the file.
    OpenBabel::obErrorLog.ClearLog();
    if (read) {
        ++m_moleculeCount;
        if (!molecule->HasChildren())
            problem = QStringLiteral("record %1 (\"%2\") holds no atoms")
                          .arg(m_recordNumber)
                          .arg(QString::fromStdString(molecule->GetLabel()));
        else if (molecule->GetRecordDetails() && !molecule->GetRecordDetails()->note.empty())
            problem = QStringLiteral("record %1 (\"%2\"): %3")
                          .arg(m_recordNumber)
                          .arg(QString::fromStdString(molecule->GetLabel()),
                               QString::fromStdString(molecule->GetRecordDetails()->note));
        return true;
    }
    if (m_records == Records::WholeStream) {
        m_atEnd = true;
        *m_stream >> std::ws;
        if (reason.isEmpty() && !m_stream->good())
            return false;
        m_stoppedAtBadRecord = true;
        problem = QStringLiteral("record %1 could not be read (%2); the rest of the file is not read")
                      .arg(m_recordNumber)
                      .arg(reason.isEmpty() ? QStringLiteral("Open Babel gave no reason") : reason);
        return true;
    }
    problem = QStringLiteral("record %1 could not be read (%2)")
                  .arg(m_recordNumber)
                  .arg(reason.isEmpty() ? QStringLiteral("Open Babel gave no reason") : reason);
    if (m_atEnd && m_recordNumber > 1)
        problem += QStringLiteral("; the file ends inside it");
    return true;
}

QStringList MoleculeFileReader::FinalProblems() const
{
    QStringList problems;
    if (m_buffer && m_buffer->ErrorText())
        problems << QStringLiteral("cannot be read to the end: %1").arg(QString::fromLocal8Bit(m_buffer->ErrorText()));
    if (m_moleculeCount == 0 && !m_stoppedAtBadRecord)
        problems << QStringLiteral("no molecule could be read from the file");
    FileIdentity now;
    if (!IdentityOf(m_path, now))
        problems << QStringLiteral("the file was removed while it was read; the molecules are those of the file as "
                                   "it was opened");
    else if (now.device != m_openedIdentity.device || now.inode != m_openedIdentity.inode)
        problems << QStringLiteral("the file was replaced while it was read; the molecules are those of the file as "
                                   "it was opened");
    else if (now.size != m_openedIdentity.size || now.modified != m_openedIdentity.modified)
        problems << QStringLiteral("the file changed while it was read; its last molecules may be missing or "
                                   "incomplete");
    return problems;
}

double MoleculeFileReader::Progress() const
{
    if (m_atEnd || !m_buffer)
        return 1.0;
    if (m_openedIdentity.size <= 0)
        return 0.0;
    return std::clamp(static_cast<double>(m_buffer->FileOffset()) / static_cast<double>(m_openedIdentity.size), 0.0,
                      1.0);
}

int MoleculeFileReader::MoleculeCount() const
{
    return m_moleculeCount;
}

boost::shared_ptr<ChemDoc> MoleculeFileReader::Read(const QString& path, QStringList& problems)
{
    QString problem = FileProblem(path);
    MoleculeFileReader reader(path);
    if (problem.isEmpty())
        reader.Open(problem);
    if (!problem.isEmpty()) {
        problems << Problem(path, problem);
        return {};
    }
    auto document = boost::shared_ptr<ChemDoc>(new ChemDoc(reader.m_name.toStdWString(), path.toStdWString()));
    std::unique_ptr<Molecule> molecule;
    while (reader.ReadNext(molecule, problem)) {
        if (!problem.isEmpty())
            problems << Problem(path, problem);
        if (molecule)
            document->GetTreeRoot()->AddChild(std::move(molecule));
    }
    for (const QString& finalProblem : reader.FinalProblems())
        problems << Problem(path, finalProblem);
    if (reader.MoleculeCount() == 0)
        return {};
    return document;
}

std::mutex& MoleculeFileReader::OpenBabelMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool MoleculeFileReader::ReadRecordText(std::string& text)
{
    return m_records == Records::Sdf ? ReadSdfRecord(text) : ReadMol2Record(text);
}

bool MoleculeFileReader::ReadSdfRecord(std::string& text)
{
    text.clear();
    std::string line;
    while (std::getline(*m_stream, line)) {
        if (line.compare(0, SdfRecordEnd.size(), SdfRecordEnd) == 0) {
            if (HasContent(text))
                return true;
            text.clear();
            continue;
        }
        text += line;
        text += '\n';
    }
    m_atEnd = true;
    return HasContent(text);
}

bool MoleculeFileReader::ReadMol2Record(std::string& text)
{
    text.clear();
    if (!m_pendingLine.empty()) {
        text = m_pendingLine + '\n';
        m_pendingLine.clear();
    }
    std::string line;
    while (std::getline(*m_stream, line)) {
        if (line.compare(0, Mol2RecordStart.size(), Mol2RecordStart) == 0 &&
            text.find(Mol2RecordStart) != std::string::npos) {
            m_pendingLine = line;
            return true;
        }
        text += line;
        text += '\n';
    }
    m_atEnd = true;
    return HasContent(text);
}

std::unique_ptr<Molecule> MoleculeFileReader::Convert()
{
    std::string label = Trimmed(m_mol->GetTitle());
    if (label.empty())
        label = (m_recordNumber == 1 ? m_name : QStringLiteral("%1 %2").arg(m_name).arg(m_recordNumber)).toStdString();
    auto molecule = std::make_unique<Molecule>(label);
    molecule->ReserveRecords(m_mol->NumAtoms(), m_mol->NumBonds());
    for (unsigned int i = 1; i <= m_mol->NumAtoms(); ++i) {
        const OpenBabel::OBAtom* atom = m_mol->GetAtom(static_cast<int>(i));
        molecule->AddAtomRecord(OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum()), atom->GetX(), atom->GetY(),
                                atom->GetZ(), atom->GetFormalCharge());
    }
    for (unsigned int i = 0; i < m_mol->NumBonds(); ++i) {
        const OpenBabel::OBBond* bond = m_mol->GetBond(static_cast<int>(i));
        molecule->AddBondRecord(bond->GetBeginAtomIdx() - 1, bond->GetEndAtomIdx() - 1,
                                static_cast<int>(bond->GetBondOrder()));
    }
    molecule->SetRecordDetails(
        RecordDetailsReader::Read(*m_mol, m_records == Records::WholeStream ? std::string() : m_recordStream.str()));
    return molecule;
}

QString MoleculeFileReader::ReasonOfFailure() const
{
    QStringList lines;
    for (OpenBabel::obMessageLevel level : {OpenBabel::obError, OpenBabel::obWarning}) {
        for (const std::string& message : OpenBabel::obErrorLog.GetMessagesOfLevel(level))
            AddReasonLines(message, lines);
    }
    QString reason = lines.join(QStringLiteral("; "));
    if (reason.size() > MaxReasonLength)
        reason = reason.left(MaxReasonLength) + QStringLiteral("...");
    return reason;
}

bool MoleculeFileReader::IdentityOf(const QString& path, FileIdentity& identity)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    identity = IdentityOf(status);
    return true;
}

MoleculeFileReader::FileIdentity MoleculeFileReader::IdentityOf(const struct stat& status)
{
    return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino),
            static_cast<long long>(status.st_size),
            static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}
