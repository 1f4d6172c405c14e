// The main window: the commands (open, settings, calculate, save, quit,
// about), the cell and space group, the atom-site table, and on the right
// the text pane with the report of the current result kind, the side switch,
// the coordination-geometry view and "Go to section".
//
// Every command runs to its end on the user-interface thread under a busy
// cursor; a message that ends a command is shown in a message box and the
// window stays as the command left it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "model/messages.hpp"
#include "input/cif_reader.hpp"
#include "model/model.hpp"
#include "ui/dialogs.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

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
    // dialog, a file named on the command line and the tests all come here.
    // Returns false when a message ended the reading.
    bool OpenStructure(const QString& path);

    // Replaces the desktop's dialogs and message boxes (the tests answer
    // them); the window does not own them.
    void SetDialogs(Dialogs& dialogs);

    // The structure model the window works on.
    Model& Structure() { return *model_; }

    // The lines of the text pane.
    std::vector<std::string> PaneLines() const;
    // The number of text lines the pane shows at once.
    int LinesVisible() const;

    // The polyhedron and structure views.
    PictureDock& Pictures() { return *pictures_; }

private:
    class WindowMessages : public Messages {
    public:
        explicit WindowMessages(MainWindow& w) : w_(w) {}
        void Show(const std::string& text) override;

    private:
        MainWindow& w_;
    };

    void BuildControls();
    void ShowStartState();

    // Runs a command; a message that ends it is shown.
    template <class Command>
    bool RunCommand(Command&& command);
    void ShowText(const std::string& text);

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

    // The calculation with what the window does before and after it.
    void RunCalculation();
    // Builds the report of a kind, then shows it (with autosave, section
    // list and check boxes).
    void LoadResults(int kind);
    void ListResults(int kind);

    void ShowCellTexts();
    void ClearTableView(int rows);
    void FillTableView();
    // Results, table and views of the structure shown are let go.
    void ClearForNewStructure();
    // The window after a structure was read: panels, table, commands.
    void ShowReadStructure();
    ReadOptions ReadingOptions() const;
    // An oxidation number typed into the table: the structure is read
    // again with it, as kavrin-cli --ox does.
    void OxidationNumberEdited(int row);
    void RestoreColumnWidths();

    std::unique_ptr<Model> model_;
    std::vector<std::string> report_;  // built by LoadResults, taken by ListResults
    DesktopDialogs desktop_;
    Dialogs* dialogs_;
    WindowMessages msg_;
    AboutBox* about_ = nullptr;

    QPushButton* OpenFileButton = nullptr;
    PathPanel* FileNamePanel = nullptr;
    QPushButton* BondsButton = nullptr;
    QPushButton* CalculateButton = nullptr;
    QPushButton* SaveAsButton = nullptr;
    QPushButton* QuitButton = nullptr;
    QPushButton* AboutButton = nullptr;
    QCheckBox* DetailedResults = nullptr;
    QCheckBox* OmitCheckBox = nullptr;
    QCheckBox* AutosaveCheck = nullptr;
    QLabel* SpaceGroupPanel = nullptr;
    QLabel* aPanel = nullptr;
    QLabel* bPanel = nullptr;
    QLabel* cPanel = nullptr;
    QLabel* alphaPanel = nullptr;
    QLabel* betaPanel = nullptr;
    QLabel* gammaPanel = nullptr;
    QLabel* Atoms = nullptr;
    QTableWidget* SG2 = nullptr;
    QPushButton* ShowXCenteredButton = nullptr;
    QPushButton* PolGeomButton = nullptr;
    QLabel* SectionComboLabel = nullptr;
    QComboBox* SectionCombo = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* CifTime = nullptr;
    PictureDock* pictures_ = nullptr;
    // The structure shown, and the oxidation numbers typed for it.
    std::string openPath_;
    std::size_t openBlock_ = 0;
    std::vector<OxidationNumberOverride> oxidationOverrides_;
    bool fillingTable_ = false;
};

}  // namespace kavrin::ui
