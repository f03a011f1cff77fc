#pragma once
// TFormObject: the small object window that shows the record of the node
// last clicked, and on its second page the object's properties.

#include "lib/ObjectRecord.h"
#include "lib/PropertySheet.h"
#include "session/Locks.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// What the object window needs of the main window for the properties page:
// the calls, made through the connection.  The texts that come back are
// sentences, or the ends of one ("the server ..."), empty when the server
// took the change.
class TPropertyHost {
public:
    virtual ~TPropertyHost() = default;
    virtual TPropertySheet PropertiesOf(const TItem &item) = 0;
    virtual std::string ChangePropertyOf(const TItem &item, const TProperty &property, const std::string &value) = 0;
    virtual std::string AddPropertyTo(const TItem &item, const std::string &id, const std::string &type,
                                      const std::string &value) = 0;
    virtual std::string DeletePropertyOf(const TItem &item, const TProperty &property) = 0;
};

// What the object window needs of the main window for the lock page.
class TLockHost {
public:
    virtual ~TLockHost() = default;
    // The object's lock: read anew from the server (fresh), or as last read.
    virtual TLockInfo LockOf(const TItem &item, bool fresh) = 0;
    // Whether the lock is the one an editor window of this program holds.
    virtual bool EditorHolds(const TItem &item) = 0;
    // Gives a lock of the user's own back: empty when the server took it
    // back, else why not (the end of a sentence).
    virtual std::string ReleaseLockOf(const TItem &item, const TLockInfo &lock) = 0;
};

// The lock page's words for a lock: who holds it and until when, as far
// as the server tells; heldHere: an editor window of this program holds it.
std::string LockDescription(const TLockInfo &lock, bool heldHere);

// The space between the main window and the object window beside it.
inline constexpr int kObjectWindowGap = 8;

class TFormObject : public QWidget {
    Q_OBJECT
public:
    explicit TFormObject(QWidget *parent = nullptr);
    ~TFormObject() override;

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *Info = nullptr;
    std::vector<std::string> InfoLabels;  // left column, 8 rows
    std::vector<std::string> InfoValues;  // right column, 8 rows; a File's content type last

    // --- the properties page ---
    QLabel *PropertiesLabel = nullptr;       // what the page shows, or why nothing
    QTableWidget *PropertiesGrid = nullptr;  // id, type, value
    QPlainTextEdit *PropertyValue = nullptr; // the selected property's value
    QPushButton *ChangeProperty = nullptr, *DeleteProperty = nullptr;
    QLineEdit *NewPropertyId = nullptr, *NewPropertyValue = nullptr;
    QComboBox *NewPropertyType = nullptr;
    QPushButton *AddProperty = nullptr;
    TPropertySheet Sheet;                    // as last read

    // --- the lock page ---
    QLabel *LockLabel = nullptr;             // who holds a lock and until when, or that none does
    QPushButton *ReleaseLock = nullptr;      // enabled for a lock of the user's own
    TLockInfo Lock;                          // as last shown

    // Takes over the host the properties page calls.
    void SetPropertyHost(std::unique_ptr<TPropertyHost> host);
    void SetLockHost(std::unique_ptr<TLockHost> host);
    // Shows the object's lock: read anew when the page shows (fresh), else
    // as last read.
    void LoadLock(bool fresh);
    void ReleaseLockClick();

    void ShowObject(const TItem &item);
    void FormResize();
    // Reads the shown object's properties anew (when the page is showing).
    void LoadProperties();
    void PropertiesGridSelect();
    void ChangePropertyClick();
    void AddPropertyClick();
    void DeletePropertyClick();
    // Places the window beside the main window whose frame is given, on
    // the screen whole.
    void PlaceBeside(const QRect &mainFrame);
    // Moves the window where the screen shows it whole.
    void KeepOnScreen();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildPropertiesPage();
    void BuildLockPage();
    void PageChange(int index);
    const TProperty *SelectedProperty() const;
    // After a change: the sheet anew, and the outcome in the label.
    void AfterChange(const std::string &what, const std::string &why);
    std::unique_ptr<TPropertyHost> Host;
    std::unique_ptr<TLockHost> Locks;
    TItem Shown;
    bool HaveObject = false;
    bool Calling = false;
};

extern TFormObject *FormObject;
