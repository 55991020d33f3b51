#include "viewmodel/tablesource.h"

#include "xbase/table.h"

int TableSource::count() const {
    return table_ ? table_->count() : 0;
}

report::Value TableSource::value(int rec, std::string_view field) const {
    report::Value v;
    const int f = table_ ? table_->fieldIndex(field) : -1;
    if (f < 0 || rec < 0 || rec >= table_->count()) {
        v.blank = true;
        return v;
    }
    try {
        if (table_->fields()[size_t(f)].type == 'N') {
            v.numeric = true;
            v.blank = table_->isBlank(rec, f);
            if (!v.blank) v.number = table_->number(rec, f);
        } else {
            v.text = table_->text(rec, f);
        }
    } catch (const xbase::TableError&) {
        // a file that cannot be read back prints as an empty field
        v = report::Value();
        v.blank = true;
    }
    return v;
}
