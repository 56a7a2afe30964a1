// A batch signs every certificate as it leaves: the code each page carries is the one the
// register records with that page's leaving, read back from the written PDF by the scanner;
// a template without 【查验码】 gets neither code nor note, and no key is made for it.
#include "batch/BatchWriter.h"
#include "BatchFixtures.h"
#include "issue/CertificateIssuer.h"
#include "register/CertificateRegister.h"
#include "register/LeavingNote.h"
#include "scan/CodeScanner.h"
#include "seal/SealCheck.h"
#include "seal/SealFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSealedTemplate = EveryFieldTemplate().replace(
    QStringLiteral("<div"), QStringLiteral("【查验码】<br><div"));

class BatchSealTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        reg = Register::CertificateRegister::open(dir.filePath(QStringLiteral("register.db")),
                                                  &error);
        ASSERT_TRUE(reg) << error.toStdString();
        issuer.useRegister(reg.get());
        issuer.setRegisterUse(Issue::RegisterUse::Required);
        issuer.useSealKeyFile(keyPath());
    }

    QString keyPath() const { return dir.filePath(Seal::kSealKeyFileName); }

    BatchReport run(const QString& templateText, const BatchOutput& output)
    {
        BatchWriter writer(templateText, 32);
        writer.setIssuer(&issuer);
        writer.setThreadCount(2);
        return writer.run(RecordsNamed({"张三", "李四", "王五"}), output);
    }

    // The seal recorded with each certificate's last leaving, by number.
    QHash<QString, QString> recordedSeals()
    {
        QString error;
        Register::SearchQuery all;
        all.limit = 0;
        QHash<QString, QString> seals;
        for (const Register::EntrySummary& s :
             reg->search(all, &error).value_or(QList<Register::EntrySummary>())) {
            const std::optional<Register::Entry> entry = reg->entry(s.id, &error);
            EXPECT_TRUE(entry && !entry->events.isEmpty()) << s.number.toStdString();
            if (!entry || entry->events.isEmpty()) {
                continue;
            }
            const std::optional<Register::LeavingNote> note =
                Register::leavingNoteFromDetail(entry->events.last().detail);
            EXPECT_TRUE(note) << entry->events.last().detail.toStdString();
            seals.insert(s.number, note ? note->seal : QStringLiteral("<no note>"));
        }
        return seals;
    }

    // The codes in a written file, as the register writes them.
    static QStringList codesIn(const QString& path)
    {
        QString error;
        const std::optional<QList<QByteArray>> codes = Scan::readCodes(path, &error);
        EXPECT_TRUE(codes) << error.toStdString();
        QStringList out;
        for (const QByteArray& code : codes.value_or(QList<QByteArray>())) {
            out << QString::fromLatin1(code.toBase64());
        }
        return out;
    }

    Seal::Verdict verdictOf(const QString& seal)
    {
        QString error;
        const std::optional<Seal::SealKey> key = Seal::loadOrCreateSealKey(keyPath(), false, &error);
        EXPECT_TRUE(key) << error.toStdString();
        const QList<Seal::TrustedKey> none;
        return Seal::SealChecker(key ? &*key : nullptr, &none)
            .check(QByteArray::fromBase64(seal.toLatin1()))
            .verdict;
    }

    QTemporaryDir dir;
    std::unique_ptr<Register::CertificateRegister> reg;
    Issue::CertificateIssuer issuer;
};

TEST_F(BatchSealTest, EachPageCarriesTheCodeItsLeavingRecords)
{
    struct Case
    {
        const char* what;
        bool combined;
    };
    for (const Case& c : {Case{"a file per row", false}, Case{"one combined file", true}}) {
        SCOPED_TRACE(c.what);
        const QString out = dir.filePath(QString::fromLatin1(c.combined ? "all.pdf" : "rows"));
        const BatchReport report = run(kSealedTemplate, c.combined ? BatchOutput::combined(out)
                                                                   : BatchOutput::perRow(out));
        ASSERT_EQ(report.written.size(), 3);
        const QHash<QString, QString> seals = recordedSeals();
        QSet<QString> pages;
        for (const BatchOutcome& written : report.written) {
            const QString seal = seals.value(written.number);
            ASSERT_FALSE(seal.isEmpty()) << written.number.toStdString();
            EXPECT_EQ(verdictOf(seal), Seal::Verdict::Genuine);
            if (!c.combined) {
                // The row's own file carries exactly the recorded code.
                EXPECT_EQ(codesIn(written.file), QStringList{seal});
            }
            pages.insert(seal);
        }
        if (c.combined) {
            const QStringList codes = codesIn(out);
            EXPECT_EQ(codes.size(), 3);
            EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()), pages);
        }
        // Three different certificates, three different codes.
        EXPECT_EQ(pages.size(), 3);
    }
}

TEST_F(BatchSealTest, ATemplateWithoutTheCodeLeavesNoCodeNoNoteAndNoKey)
{
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined ? "combined" : "per row");
        const QString out = dir.filePath(QString::fromLatin1(combined ? "plain.pdf" : "plain"));
        const BatchReport report = run(EveryFieldTemplate(), combined ? BatchOutput::combined(out)
                                                                      : BatchOutput::perRow(out));
        ASSERT_EQ(report.written.size(), 3);
        EXPECT_TRUE(codesIn(report.written[0].file).isEmpty());
        for (const QString& seal : recordedSeals()) {
            EXPECT_TRUE(seal.isEmpty()) << seal.toStdString();
        }
    }
    QString error;
    Register::SearchQuery all;
    all.limit = 0;
    for (const Register::EntrySummary& s :
         reg->search(all, &error).value_or(QList<Register::EntrySummary>())) {
        EXPECT_TRUE(reg->entry(s.id, &error)->events.last().detail.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(keyPath()));
}

TEST_F(BatchSealTest, ACertificateThatCannotBeSignedDoesNotLeave)
{
    QFile broken(keyPath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    broken.close();
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined ? "combined" : "per row");
        const QString out = dir.filePath(QString::fromLatin1(combined ? "all.pdf" : "rows"));
        const BatchReport report = run(kSealedTemplate, combined ? BatchOutput::combined(out)
                                                                 : BatchOutput::perRow(out));
        EXPECT_TRUE(report.written.isEmpty());
        ASSERT_EQ(report.failed.size(), 3);
        for (const BatchOutcome& failed : report.failed) {
            EXPECT_TRUE(failed.reason.contains(QStringLiteral("无法生成查验码")))
                << failed.reason.toStdString();
        }
        EXPECT_FALSE(QFile::exists(out) && QFileInfo(out).isFile());
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    }
    // Nothing left: every entry stays a draft.
    QString error;
    Register::SearchQuery all;
    all.limit = 0;
    for (const Register::EntrySummary& s :
         reg->search(all, &error).value_or(QList<Register::EntrySummary>())) {
        EXPECT_FALSE(s.issued) << s.number.toStdString();
    }
}

} // namespace
