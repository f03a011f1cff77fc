#pragma once
// TFormObject: the small object window that shows the record of the node
// last clicked.

#include <QWidget>
#include <string>
#include <vector>

class QTabWidget;
class QTableWidget;
class QLabel;
struct TItem;

class TFormObject : public QWidget {
    Q_OBJECT
public:
    explicit TFormObject(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *Info = nullptr;
    QLabel *PropertiesLabel = nullptr;
    std::vector<std::string> InfoLabels;  // left column, 8 rows
    std::vector<std::string> InfoValues;  // right column, 8 rows; a File's content type last

    void ShowObject(const TItem &item);
    void FormResize();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

extern TFormObject *FormObject;
