// The file types of dist/: Qt's file-type database (as KDE uses it) with the
// program's types installed names invoices by their content, whatever comes
// before the root, and leaves other XML files application/xml.
#include <QMimeDatabase>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string UBL = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
const std::string UBL_CN = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
const std::string CII = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
const std::string SBDH = "http://www.unece.org/cefact/namespaces/StandardBusinessDocumentHeader";
const std::string DECL = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string BOM = "\xEF\xBB\xBF";

class MimeTypes : public ::testing::Test {
  protected:
    // The system's types and the program's in one database, as the package's
    // installation leaves them in /usr/share/mime (Qt looks no further for a
    // file name that a database of the user's folder names).
    static void SetUpTestSuite() {
        home_ = fs::temp_directory_path() / ("tarvo-mime-" + std::to_string(::getpid()));
        const fs::path packages = home_ / "share" / "mime" / "packages";
        fs::create_directories(packages);
        fs::create_directories(home_ / "user");
        const fs::path system = "/usr/share/mime/packages/freedesktop.org.xml";
        if (!fs::exists(system) || std::system("command -v update-mime-database >/dev/null") != 0) return;
        fs::copy_file(system, packages / "freedesktop.org.xml");
        fs::copy_file(TARVO_MIME_XML, packages / "tarvolinmesko.xml");
        const std::string update = "update-mime-database '" + (home_ / "share" / "mime").string() + "'";
        ready_ = std::system(update.c_str()) == 0;
        setenv("XDG_DATA_HOME", (home_ / "user").c_str(), 1);
        setenv("XDG_DATA_DIRS", (home_ / "share").c_str(), 1);
    }
    void SetUp() override {
        if (!ready_) GTEST_SKIP() << "shared-mime-info is not installed";
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    static std::string write(const std::string& name, const std::string& content) {
        const fs::path p = home_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    static fs::path home_;
    static bool ready_;
};

fs::path MimeTypes::home_;
bool MimeTypes::ready_ = false;

} // namespace

TEST_F(MimeTypes, InvoicesByContentOtherXmlStaysXml) {
    const std::string padding(6000, ' '); // a long comment: the namespace lies past the first 4 KB
    const struct {
        const char* name;
        std::string content;
        const char* type;
    } cases[] = {
        {"ubl.xml", DECL + "<Invoice xmlns=\"" + UBL + "\"/>\n", "application/x-e-rechnung-ubl+xml"},
        {"gutschrift.xml", DECL + "<cn:CreditNote xmlns:cn=\"" + UBL_CN + "\"/>\n",
         "application/x-e-rechnung-ubl+xml"},
        {"bom.xml", BOM + DECL + "<Invoice xmlns=\"" + UBL + "\"/>\n", "application/x-e-rechnung-ubl+xml"},
        {"cii.xml", DECL + "<rsm:CrossIndustryInvoice xmlns:rsm=\"" + CII + "\"/>\n",
         "application/x-e-rechnung-cii+xml"},
        {"kommentar.xml", "<!-- Rechnung -->\n<rsm:CrossIndustryInvoice xmlns:rsm=\"" + CII + "\"/>\n",
         "application/x-e-rechnung-cii+xml"},
        {"lang.xml", DECL + "<!--" + padding + "-->\n<rsm:CrossIndustryInvoice xmlns:rsm=\"" + CII + "\"/>\n",
         "application/x-e-rechnung-cii+xml"},
        {"GROSS.XML", BOM + "<rsm:CrossIndustryInvoice xmlns:rsm=\"" + CII + "\"/>\n",
         "application/x-e-rechnung-cii+xml"},
        // a Peppol envelope: its own type, whatever invoice it holds
        {"umschlag.xml",
         DECL + "<StandardBusinessDocument xmlns=\"" + SBDH + "\"><StandardBusinessDocumentHeader/>" +
             "<Invoice xmlns=\"" + UBL + "\"/></StandardBusinessDocument>\n",
         "application/x-e-rechnung-peppol+xml"},
        {"umschlag-cii.xml",
         "<sh:StandardBusinessDocument xmlns:sh=\"" + SBDH + "\"><sh:StandardBusinessDocumentHeader/>" +
             "<rsm:CrossIndustryInvoice xmlns:rsm=\"" + CII + "\"/></sh:StandardBusinessDocument>\n",
         "application/x-e-rechnung-peppol+xml"},
        // an envelope of an order is no invoice
        {"bestellung.xml",
         DECL + "<StandardBusinessDocument xmlns=\"" + SBDH + "\"><StandardBusinessDocumentHeader/>" +
             "<Order "
             "xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Order-2\"/></StandardBusinessDocument>\n",
         "application/xml"},
        {"notiz.xml", DECL + "<notiz>urn:x</notiz>\n", "application/xml"},
        {"ohne.xml", "<notiz/>\n", "application/xml"},
        {"bomnotiz.xml", BOM + DECL + "<notiz/>\n", "application/xml"},
        {"leer.xml", "", "application/xml"},
        // the namespace as text in a file that is no XML
        {"text.txt", "Siehe " + CII + "\n", "text/plain"},
    };
    const QMimeDatabase db;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString(write(c.name, c.content));
        EXPECT_EQ(db.mimeTypeForFile(path).name().toStdString(), c.type);
    }
    // both types are XML to whatever handles XML
    for (const char* t : {"application/x-e-rechnung-ubl+xml", "application/x-e-rechnung-cii+xml",
                          "application/x-e-rechnung-peppol+xml"}) {
        const QMimeType type = db.mimeTypeForName(QString::fromLatin1(t));
        ASSERT_TRUE(type.isValid()) << t;
        EXPECT_TRUE(type.inherits(QStringLiteral("application/xml"))) << t;
        EXPECT_EQ(type.comment().isEmpty(), false) << t;
    }
}

// The desktop entry opens every type the package defines.
TEST(DesktopEntry, ListsEveryFileType) {
    std::ifstream mime(TARVO_MIME_XML), desktop(TARVO_DESKTOP);
    const std::string types((std::istreambuf_iterator<char>(mime)), std::istreambuf_iterator<char>());
    std::string line, listed;
    while (std::getline(desktop, line))
        if (line.rfind("MimeType=", 0) == 0) listed = line.substr(9);
    const std::string tag = "<mime-type type=\"";
    int count = 0;
    for (size_t at = types.find(tag); at != std::string::npos; at = types.find(tag, at + 1)) {
        const size_t from = at + tag.size();
        const std::string type = types.substr(from, types.find('"', from) - from);
        EXPECT_NE(listed.find(type + ";"), std::string::npos) << type;
        ++count;
    }
    EXPECT_EQ(count, 3);
}
