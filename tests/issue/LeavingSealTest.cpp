// The seal a certificate gets as it leaves: only a template with 【查验码】 is signed, with the
// installation's key (made at the first need), from the values as issued and the text exactly
// as it leaves; a certificate of the register is signed from what the register holds.
#include "IssueFixture.h"

#include "seal/CertificateSeal.h"
#include "seal/SealCheck.h"
#include "seal/SealFiles.h"

#include <QFile>

namespace {

const QString kSealedTemplate =
    QStringLiteral("编号【证明编号】<br>兹证明【姓名】于【入职日期】入职，【离职日期】离职。<br>"
                   "【查验码】<br><div style=\"float: right;\">【公司名称】<br>【出具日期】</div>");
const QString kPlainTemplate = QStringLiteral("编号【证明编号】<br>兹证明【姓名】离职。");

Seal::SealKey SealTestKey()
{
    QString error;
    return Seal::SealKey::generate(&error).value_or(Seal::SealKey());
}

class LeavingSealTest : public IssueFixture
{
protected:
    QString keyPath() const { return Seal::sealKeyPathBeside(registerPath()); }

    Issue::Issued issueWith(const QString& templateText)
    {
        Issue::Issued issued = issuer.issue(TypedRequest(templateText), 30);
        EXPECT_TRUE(issued.made()) << issued.problems.join(u'\n').toStdString();
        return issued;
    }

    // The code's content checked with the key the issuer made, as a scan would.
    Seal::CheckResult check(const QString& seal)
    {
        QString error;
        const std::optional<Seal::SealKey> key = Seal::loadOrCreateSealKey(keyPath(), false, &error);
        EXPECT_TRUE(key) << error.toStdString();
        const QList<Seal::TrustedKey> none;
        return Seal::SealChecker(key ? &*key : nullptr, &none)
            .check(QByteArray::fromBase64(seal.toLatin1()));
    }
};

TEST_F(LeavingSealTest, ATemplateWithoutTheCodeIsNotSignedAndNoKeyIsMade)
{
    issuer.useSealKeyFile(keyPath());
    const Issue::Issued issued = issueWith(kPlainTemplate);
    const Issue::Sealed sealed =
        issuer.seal(Issue::SealSubject{kPlainTemplate, issued.values, {}}, issued.text);
    EXPECT_FALSE(sealed.failed()) << sealed.error.toStdString();
    EXPECT_TRUE(sealed.seal.isEmpty());
    EXPECT_TRUE(sealed.code.isNull());
    EXPECT_FALSE(QFile::exists(keyPath()));
}

TEST_F(LeavingSealTest, TheCodeCarriesTheIssuedFactsAndTheTextAsItLeaves)
{
    issuer.useSealKeyFile(keyPath());
    const Issue::Issued issued = issueWith(kSealedTemplate);
    // The user edited the text before it left: the code carries the fingerprint of the edit.
    const QString edited = issued.text + QStringLiteral("（已核对）");
    const Issue::Sealed sealed =
        issuer.seal(Issue::SealSubject{kSealedTemplate, issued.values, {}}, edited);
    ASSERT_FALSE(sealed.failed()) << sealed.error.toStdString();
    ASSERT_FALSE(sealed.code.isNull());
    EXPECT_LE(sealed.code.version, 10);
    EXPECT_TRUE(QFile::exists(keyPath()));

    const Seal::CheckResult result = check(sealed.seal);
    EXPECT_EQ(result.verdict, Seal::Verdict::Genuine);
    EXPECT_EQ(result.signer, Seal::Signer::Own);
    EXPECT_EQ(result.facts.number, issued.number);
    EXPECT_EQ(result.facts.name, QStringLiteral("张三"));
    EXPECT_EQ(result.facts.company, QStringLiteral("星辰公司"));
    EXPECT_EQ(result.facts.idLast4, QStringLiteral("1234"));
    EXPECT_EQ(result.facts.post, QStringLiteral("工程师"));
    EXPECT_EQ(result.facts.joined, QDate(2019, 3, 1));
    EXPECT_EQ(result.facts.left, QDate(2024, 5, 31));
    EXPECT_EQ(result.facts.issued, QDate(2025, 6, 2));
    EXPECT_EQ(result.facts.textHash, Seal::certificateTextHash(edited));
    EXPECT_NE(result.facts.textHash, Seal::certificateTextHash(issued.text));
    // The page's modules are those of the recorded content.
    EXPECT_EQ(sealed.code.modules,
              Seal::encodeQr(QByteArray::fromBase64(sealed.seal.toLatin1())).modules);
}

TEST_F(LeavingSealTest, TheKeyBesideTheRegisterFileSignsByDefaultAndStaysTheSame)
{
    Issue::CertificateIssuer fileIssuer;
    fileIssuer.useRegisterFile(path(QStringLiteral("other.db")));
    EXPECT_EQ(fileIssuer.sealKeyFile(), path(Seal::kSealKeyFileName));
    const Issue::Issued issued = issueWith(kSealedTemplate);
    const Issue::SealSubject subject{kSealedTemplate, issued.values, {}};
    const Issue::Sealed first = fileIssuer.seal(subject, issued.text);
    const Issue::Sealed second = fileIssuer.seal(subject, issued.text);
    ASSERT_FALSE(first.failed() || second.failed()) << first.error.toStdString();
    // Each leaving is signed afresh (SM2 signatures differ), by the one key made at the first.
    EXPECT_NE(first.seal, second.seal);
    EXPECT_EQ(check(first.seal).verdict, Seal::Verdict::Genuine);
    EXPECT_EQ(check(second.seal).verdict, Seal::Verdict::Genuine);
}

TEST_F(LeavingSealTest, WithoutAUsableKeyTheCertificateIsRefusedWithAReason)
{
    const Issue::Issued issued = issueWith(kSealedTemplate);
    const Issue::SealSubject subject{kSealedTemplate, issued.values, {}};
    struct Case
    {
        const char* what;
        QByteArray keyFile; // written where the key lies; empty: no key file named at all
        const char* reason;
    };
    const Case cases[] = {
        {"no key named", {}, "没有签名密钥"},
        {"a damaged key file", "-----BEGIN PRIVATE KEY-----\nAAAA\n", "已损坏"},
        {"a public key only", SealTestKey().publicPem(), "已损坏"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Issue::CertificateIssuer keyless;
        keyless.setRegisterUse(Issue::RegisterUse::None);
        if (!c.keyFile.isEmpty()) {
            const QString file = path(QStringLiteral("broken.key"));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(c.keyFile);
            out.close();
            keyless.useSealKeyFile(file);
        }
        const Issue::Sealed sealed = keyless.seal(subject, issued.text);
        EXPECT_TRUE(sealed.failed());
        EXPECT_TRUE(sealed.error.contains(QString::fromUtf8(c.reason))) << sealed.error.toStdString();
        EXPECT_TRUE(sealed.seal.isEmpty());
        EXPECT_TRUE(sealed.code.isNull());
    }
}

TEST_F(LeavingSealTest, ACertificateOfTheRegisterIsSignedFromWhatTheRegisterHolds)
{
    struct Case
    {
        const char* what;
        QString templateText;
        QDate issued; // the date the code carries
    };
    const Case cases[] = {
        // Issued as of 15 July: with 出具日期 recorded, that date; without it, the day the entry
        // was made (the fixture's clock: 2025-06-02 09:00).
        {"date of issue recorded", kSealedTemplate, QDate(2025, 7, 15)},
        {"no date of issue in the template",
         QStringLiteral("编号【证明编号】<br>【姓名】【公司名称】【职位】【查验码】"), QDate(2025, 6, 2)},
    };
    issuer.useSealKeyFile(keyPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Issue::Request request = TypedRequest(c.templateText);
        request.dates.issued = QDate(2025, 7, 15);
        const Issue::Issued issued = issuer.issue(request, 30);
        ASSERT_TRUE(issued.made());
        QString error;
        const std::optional<Register::Entry> entry = reg->entry(issued.entryId, &error);
        ASSERT_TRUE(entry) << error.toStdString();
        const Issue::SealSubject subject = Issue::sealSubjectOf(*entry);
        EXPECT_EQ(subject.templateText, c.templateText);
        EXPECT_EQ(subject.values.certificateNumber, issued.number);
        const Issue::Sealed sealed = issuer.seal(subject, entry->versions.last().text);
        ASSERT_FALSE(sealed.failed()) << sealed.error.toStdString();
        const Seal::CheckResult result = check(sealed.seal);
        EXPECT_EQ(result.verdict, Seal::Verdict::Genuine);
        EXPECT_EQ(result.facts.number, issued.number);
        EXPECT_EQ(result.facts.name, QStringLiteral("张三"));
        EXPECT_EQ(result.facts.idLast4, QStringLiteral("1234"));
        EXPECT_EQ(result.facts.joined, QDate(2019, 3, 1));
        EXPECT_EQ(result.facts.left, QDate(2024, 5, 31));
        EXPECT_EQ(result.facts.issued, c.issued);
        EXPECT_EQ(result.facts.textHash, Seal::certificateTextHash(entry->versions.last().text));
    }
}

} // namespace
