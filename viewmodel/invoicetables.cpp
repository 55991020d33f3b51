#include "viewmodel/invoicetables.h"

#include "viewmodel/headerrows.h"
#include "viewmodel/temptables.h"

void writeHeaderRows(xbase::Table& kopf) {
    for (const HeaderRow& r : buildHeaderRows()) Add2Kopf(kopf, r.caption, r.value, r.right, r.memo);
}

void fillTempTables(TempTables& tables) {
    tables.NewTempDbf("K");
    writeHeaderRows(*tables.kopf());
    tables.ArtikelGrid();
    tables.addEmptyToSingle();
}
