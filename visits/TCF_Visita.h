#pragma once

#include <QDialog>

class QTableView;

namespace norva::visits {

// The visit list's base form: the window the register opens on, with its grid.
class TCF_Visita : public QDialog {
    Q_OBJECT

public:
    explicit TCF_Visita(QWidget* owner);

    QTableView* DBGrid1;
};

} // namespace norva::visits
