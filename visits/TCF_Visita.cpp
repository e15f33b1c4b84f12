/*
 * Builds the visits dialog: a 949 × 659 window whose only content is the table view DBGrid1,
 * filling it edge to edge through a margin-less vertical layout.
 */
#include "visits/TCF_Visita.h"

#include <QTableView>
#include <QVBoxLayout>

namespace norva::visits {

TCF_Visita::TCF_Visita(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("F_Visita"));
    setWindowTitle(QStringLiteral("Visitas"));
    resize(949, 659);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
}

} // namespace norva::visits
