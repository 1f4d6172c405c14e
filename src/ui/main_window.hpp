// The main window: the commands (open, settings, calculate, save, quit,
// about) as buttons and in the menu bar, the cell and space group, the
// atom-site table, the text pane with the report of the current result kind,
// the side switch, the coordination-geometry view and "Go to section", and
// the pictures in a dock.
//
// Every command and every edit runs to its end on the user-interface thread
// under a busy cursor; a message that ends one is shown in a message box and
// the window stays as it was before the command. Oxidation numbers typed into
// the table can be undone and redone. Window geometry, dock and splitter
// positions and the recent files are kept between sessions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "geometry/projection.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"
#include "reports/report_kind.hpp"
#include "structure/structure_loading.hpp"
#include "ui/dialogs.hpp"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QUndoStack;

namespace kavrin::ui {

class AboutBox;
class PathPanel;
class PictureDock;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Reads a CIF file as "Open..." does once the file is chosen; the file
    // dialog, a file named on the command line, a dropped file, the recent
    // files and the tests all come here. Returns false when a message ended
    // the reading.
    bool OpenStructure(const QString& path);

    // Puts the window where the last session left it (size, docks,
    // splitter); false when no session was kept.
    bool RestoreSession();
    // Keeps the window's geometry, docks and splitter for the next session
    // (also done when the window closes).
    void SaveSession() const;
    // Brings a floating dock that lies off every screen back onto one.
    void KeepDocksOnScreen();

    // Replaces the desktop's dialogs and message boxes (the tests answer
    // them); the window does not own them.
    void SetDialogs(Dialogs& dialogs);

    // The structure model the window works on.
    Model& Structure() { return *model_; }
    std::optional<ReportKind> ShownReport() const { return shownReport_; }

    // The lines of the text pane.
    std::vector<std::string> PaneLines() const;
    // The number of text lines the pane shows at once.
    int LinesVisible() const;

    // The polyhedron and structure views.
    PictureDock& Pictures() { return *pictures_; }
    // The oxidation-number edits that can be undone.
    QUndoStack& Edits() { return *edits_; }
    // The recent files, newest first.
    QStringList RecentFiles() const { return recentFiles_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class WindowMessages : public Messages {
    public:
        explicit WindowMessages(MainWindow& w) : w_(w) {}
        void Show(const std::string& text) override;
        void Inform(const std::string& text) override;

    private:
        MainWindow& w_;
    };
    class OxidationNumberEdit;

    void BuildControls();
    void BuildMenus();
    void ShowStartState();

    // Runs a command; a message that ends it is shown as an error.
    template <class Command>
    bool RunCommand(Command&& command);
    void ShowText(const std::string& text, MessageIcon icon);

    // Button and check-box actions.
    void OpenFileClick();
    void BondsClick();
    void CalculateClick();
    void SaveAsClick();
    void AboutClick();
    void DetailedResultsClick();
    void OmitClick();
    void AutosaveClick();
    void ShowXCenteredClick();
    void PolGeomClick();
    void SectionSelected(int index);
    // The pictures follow the atom of the table row or report line chosen.
    void TableRowChosen(int row);
    void ReportCaretMoved();
    // Menu commands without a button.
    void ExportAtomTableClick();
    void ExportPicturesClick();
    void CopyClick();
    void ManualClick();

    // The calculation with what the window does before and after it.
    void RunCalculation();
    // Builds the report of a kind, then shows it (with autosave, section
    // list and check boxes).
    void LoadResults(ReportKind kind);
    void ListResults(ReportKind kind);

    void ShowCellTexts();
    void ClearTableView(int rows);
    void FillTableView();
    // Results, table and views of the structure shown are let go.
    void ClearForNewStructure();
    // The window after a structure was read: panels, table, commands.
    void ShowReadStructure();
    OxidationNumberOptions ReadingOptions(const std::vector<OxidationNumberOverride>& overrides) const;
    // An oxidation number typed into the table: the structure is read
    // again with it, as kavrin-cli --ox does.
    void OxidationNumberEdited(int row, const QString& text);
    // Reads the structure shown again with these typed numbers. A reading
    // that fails leaves structure, numbers and window as they were.
    bool ReadWithNumbers(const std::vector<OxidationNumberOverride>& overrides);
    void RestoreColumnWidths();

    // The reports and pictures no longer match the settings.
    void MarkOutOfDate(bool outOfDate);
    // The status bar: what is missing before Calculate, or the elapsed time.
    void UpdateStatus();
    void UpdateTitle();
    void RememberFile(const QString& path);
    void FillRecentMenu();

    std::unique_ptr<Model> model_;
    std::vector<std::string> report_;  // built by LoadResults, taken by ListResults
    std::optional<ReportKind> shownReport_;  // the report in the pane, once one is
    DesktopDialogs desktop_;
    Dialogs* dialogs_;
    WindowMessages msg_;
    AboutBox* about_ = nullptr;
    QUndoStack* edits_ = nullptr;

    QPushButton* openButton = nullptr;
    PathPanel* fileNamePanel = nullptr;
    QPushButton* settingsButton = nullptr;
    QPushButton* calculateButton = nullptr;
    QPushButton* saveAsButton = nullptr;
    QPushButton* quitButton = nullptr;
    QPushButton* aboutButton = nullptr;
    QCheckBox* detailedCheck = nullptr;
    QCheckBox* zeroWeightCheck = nullptr;
    QCheckBox* autosaveCheck = nullptr;
    QLabel* spaceGroupPanel = nullptr;
    QLabel* aPanel = nullptr;
    QLabel* bPanel = nullptr;
    QLabel* cPanel = nullptr;
    QLabel* alphaPanel = nullptr;
    QLabel* betaPanel = nullptr;
    QLabel* gammaPanel = nullptr;
    QLabel* atomsCaption = nullptr;
    QTableWidget* siteTable = nullptr;
    QPushButton* sideButton = nullptr;
    QPushButton* geometryButton = nullptr;
    QLabel* sectionLabel = nullptr;
    QComboBox* sectionCombo = nullptr;
    QPlainTextEdit* reportView = nullptr;
    QLabel* outOfDateNote = nullptr;
    QLabel* readTimeLabel = nullptr;
    QSplitter* splitter_ = nullptr;
    PictureDock* pictures_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* geometryAction_ = nullptr;
    QAction* sideAction_ = nullptr;
    QAction* exportTableAction_ = nullptr;
    QAction* exportPictureAction_ = nullptr;
    QAction* exportPicturesAction_ = nullptr;
    // The structure shown, and the oxidation numbers typed for it.
    std::string openPath_;
    std::size_t openBlock_ = 0;
    bool severalBlocks_ = false;
    std::optional<CifFile> openFile_;
    std::vector<OxidationNumberOverride> oxidationOverrides_;
    bool fillingTable_ = false;
    QStringList recentFiles_;
};

}  // namespace kavrin::ui
