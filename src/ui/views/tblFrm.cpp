#include "ui/views/tblFrm.h"

#include "ui/util/Anchoring.h"
#include "ui/views/DataControl.h"
#include "ui/views/Grid.h"

#include <QLabel>

namespace tabulon::ui {

tblFrm::tblFrm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("tblFrm"));
    setWindowTitle(QStringLiteral("Tabulon - Table View"));
    auto* client = new QWidget(this);
    client->resize(twipsToPixels(6840), twipsToPixels(4545));
    setCentralWidget(client);

    m_lbl1 = new QLabel(QStringLiteral("current object"), client);
    m_lbl1->setObjectName(QStringLiteral("lbl1"));
    placeTwips(m_lbl1, 120, 270, 6615, 255);

    m_data1 = new DataControl(client);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->SetCaption(QStringLiteral("browse"));
    placeTwips(m_data1, 120, 4050, 1650, 345);

    m_grid1 = new Grid(client);
    m_grid1->setObjectName(QStringLiteral("Grid1"));
    m_grid1->SetRows(1);
    m_grid1->SetCols(4);
    m_grid1->SetFixedRows(1);
    m_grid1->SetFixedCols(0);
    m_grid1->bindTo(m_data1);
    placeTwips(m_grid1, 120, 540, 6630, 3225);

    m_ct = new QLabel(QStringLiteral("count"), client);
    m_ct->setObjectName(QStringLiteral("CT"));
    m_ct->setAlignment(Qt::AlignCenter);
    placeTwips(m_ct, 120, 3780, 6615, 315);

    auto* anchoring = new Anchoring(client);
    anchoring->anchor(m_lbl1, AnchorLeft | AnchorTop | AnchorRight);
    anchoring->anchor(m_grid1, AnchorAll);
    anchoring->anchor(m_ct, AnchorLeft | AnchorRight | AnchorBottom);
    anchoring->anchor(m_data1, AnchorLeft | AnchorBottom);
}

tblFrm::~tblFrm() = default;

} // namespace tabulon::ui
