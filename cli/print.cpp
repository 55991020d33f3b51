#include "cli/print.h"

#include "cli/validatecmd.h"

#include "reader/mapping.h"
#include "reader/xmlva.h"
#include "report/layout.h"
#include "report/painter.h"
#include "report/templatedirs.h"
#include "terms/termpage.h"
#include "viewmodel/checkreport.h"
#include "viewmodel/headerrows.h"
#include "viewmodel/invoicetables.h"
#include "viewmodel/tablesource.h"
#include "viewmodel/temptables.h"
#include "viewmodel/termpagesource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <ostream>

bool parsePrintArgs(std::vector<std::string> args, PrintOptions& out) {
    PrintOptions o;
    o.read.lenient = takeFlag(args, "--lenient");
    bool seenPdf = false, seenTemplate = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--pdf" || a == "--template") {
            bool& seen = a == "--pdf" ? seenPdf : seenTemplate;
            if (seen || i + 1 >= args.size() || args[i + 1].empty()) return false;
            seen = true;
            (a == "--pdf" ? o.pdf : o.templateFile) = args[++i];
        } else if (a == "--all" || a == "--report") {
            bool& seen = a == "--all" ? o.all : o.checkReport;
            if (seen) return false;
            seen = true;
        } else if (a.empty() || a.starts_with("--") || !o.file.empty()) {
            return false;
        } else {
            o.file = a;
        }
    }
    if (o.file.empty() || !seenPdf) return false;
    // the check report has a layout of its own and checks what the file holds
    if (o.checkReport && (o.all || seenTemplate || o.read.lenient)) return false;
    out = o;
    return true;
}

namespace {

PrintResult printCheckReport(const PrintOptions& opt, std::ostream& err) {
    const std::time_t now = std::time(nullptr);
    const FileVerdict v = validateFile(opt.file);
    if (!v.loaded) {
        err << v.error << "\n";
        return PRINT_REFUSED;
    }
    const CheckHeadSource head({opt.file, now, TARVO_VERSION}, v.report);
    const FindingSource findings(v.report);
    std::string error;
    const CheckReportName name = checkReportName(opt.file);
    report::PdfStream pdf(opt.pdf, name.title);
    report::layoutIntoPdf(checkReportLayout(name), head, findings, pdf);
    if (!pdf.finish(error)) {
        err << error << "\n";
        return PRINT_FAILED;
    }
    return PRINT_WRITTEN;
}

} // namespace

PrintResult printInvoice(const PrintOptions& opt, const std::string& programDir, std::ostream& err) {
    if (opt.checkReport) return printCheckReport(opt, err);
    // The layout first: an unreadable template stops before anything is read
    // or written.
    report::Layout layout = report::builtinLayout();
    const std::string cTemplate =
        opt.templateFile.empty() ? report::locateTemplate(programDir) : opt.templateFile;
    std::string error;
    if (!cTemplate.empty() && !report::loadTemplate(cTemplate, layout, error)) {
        err << error << "\n";
        return PRINT_FAILED;
    }

    ERechXMLGuard invoice;
    if (!ReadERechXML(opt.file, opt.read)) {
        err << er_error << "\n";
        if (!er_detail.empty()) err << er_detail << "\n";
        return PRINT_REFUSED;
    }

    if (opt.all) {
        const terms::TermList list = terms::extractTerms(*er_ixml);
        invoice.close();
        const std::vector<terms::PageRow> rows = terms::buildPage(list);
        report::Layout all = allTermsLayout(layout);
        const TermPageSource kopf(rows);
        const EmptySource pos;
        // the title names the PDF and the follow-up pages
        all.settings.printJobName = printoutName(er_rnr, true).title;
        report::PdfStream pdf(opt.pdf, all.settings.printJobName);
        report::layoutIntoPdf(all, kopf, pos, pdf);
        if (!pdf.finish(error)) {
            err << error << "\n";
            return PRINT_FAILED;
        }
        return PRINT_WRITTEN;
    }

    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("tarvolinmesko-print-XXXXXX")));
    if (!dir.isValid()) {
        err << "Kein temporärer Ordner: " << dir.errorString().toStdString() << "\n";
        return PRINT_FAILED;
    }
    {
        TempTables tables;
        tables.setFolder(QFile::encodeName(dir.path()).toStdString());
        try {
            fillTempTables(tables);
        } catch (const ReadFailure& e) {
            // a line item the reader cannot take: the invoice is refused
            tables.closeAndRemove();
            err << e.what() << "\n";
            return PRINT_REFUSED;
        } catch (...) {
            tables.closeAndRemove();
            throw;
        }
        invoice.close();
        // The line items' findings are in once the positions table is filled.
        if (er_lenient && !er_findings.empty())
            report::addTitleNotice(layout, incompleteNotice(er_findings.size()));
        const TableSource kopf(tables.kopf()), pos(tables.pos(), er_cur);
        // Pages go into the PDF as they are laid out; none is kept.
        layout.settings.printJobName = printoutName(er_rnr, false).title;
        report::PdfStream pdf(opt.pdf, layout.settings.printJobName);
        report::layoutIntoPdf(layout, kopf, pos, pdf);
        tables.closeAndRemove();
        if (!pdf.finish(error)) {
            err << error << "\n";
            return PRINT_FAILED;
        }
    }
    return PRINT_WRITTEN;
}
