// "Скачать в Excel": the listed statement filled into the template and downloaded.
#include <filesystem>

#include "host/main_module.h"
#include "reports/statement_workbook.h"
#include "reports/u_reports.h"
#include "web/session.h"

namespace {

// Keeps the grid still while the statement is read and puts the cursor back on the row it
// was on, also when filling fails.
class FrozenCursor {
public:
    explicit FrozenCursor(db::Query& query) : query_(query), row_(query.recNo()) {
        query_.disableControls();
    }
    ~FrozenCursor() {
        if (row_ > 0 && row_ <= query_.recordCount()) {
            query_.moveTo(row_ - 1);
        }
        query_.enableControls();
    }
    FrozenCursor(const FrozenCursor&) = delete;
    FrozenCursor& operator=(const FrozenCursor&) = delete;

private:
    db::Query& query_;
    std::size_t row_;
};

}  // namespace

void Tframe_report::RunReportFromTemplate(const std::string& templateFile) {
    // Nothing selected yet: there is no statement to fill.
    const db::Value first = qryClients.parameter("p_beg");
    const db::Value last = qryClients.parameter("p_end");
    if (!qryClients.active() || first.isNull() || last.isNull()) {
        return;
    }
    std::filesystem::path file;
    {
        FrozenCursor frozen(qryClients);
        // Only a file of the files folder can serve as a template.
        const auto templ = module_.filesFolder() / std::filesystem::path(templateFile).filename();
        const std::string remark =
            reports::statementRemark(first.toDate(), last.toDate(), module_.formats());
        file = reports::writeStatement(qryClients, templ, remark, module_.formats(),
                                       session().cacheFolder());
    }
    session().download(file, file.filename().string());
}
