#include "Unit1.h"

#include <exception>
#include <string>
#include <vector>

#include "dialogs.h"
#include "series_file.h"
#include "series_load.h"

TForm1* Form1 = nullptr;

namespace {

// Positions in the menu bar and in the File menu name the commands; the fields are not used.
constexpr int kFileMenu = 0;
constexpr int kDiagramMenu = 1;
constexpr int kLoadSeries = 0;
constexpr int kFreeAllSeries = 1;
constexpr int kExit = 2;

TMenuItem* NewMenuItem(TComponent* owner, TMenuItem* parent, const std::string& caption,
                       const TNotifyEvent& onClick)
{
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    item->OnClick = onClick;
    parent->Add(item);
    return item;
}

enum class FileCommand { LoadSeries, FreeAllSeries };

// Enables one of the two File commands and greys the other.
void Offer(TForm1& form, FileCommand command)
{
    TMenuItem* file = form.MainMenu1->Items()->Items(kFileMenu);
    file->Items(kLoadSeries)->SetEnabled(command == FileCommand::LoadSeries);
    file->Items(kFreeAllSeries)->SetEnabled(command == FileCommand::FreeAllSeries);
}

// Destroys the Diagram menu at top-level position 1, its file items first.
void DestroyDiagramMenu(TForm1& form)
{
    TMenuItem* diagram = form.MainMenu1->Items()->Items(kDiagramMenu);
    while (diagram->Count() > 0)
        delete diagram->Items(0);
    delete diagram;
}

void LoadSeries(TForm1& form)
{
    const std::vector<std::string> files = ListSeriesFiles();
    if (files.empty()) {
        ShowMessage("File not found");
        return;
    }
    TBusyCursor busy;

    // Load Series is only offered again with a Diagram menu on the bar when a load stopped
    // part-way; that menu's items would no longer match the series, so it goes first.
    if (form.MainMenu1->Items()->Count() > kDiagramMenu)
        DestroyDiagramMenu(form);
    auto* diagram = new TMenuItem(form.MainMenu1);
    diagram->SetCaption("Diagram");
    form.MainMenu1->Items()->Add(diagram);

    form.Chart1->FreeAllSeries();
    const TNotifyEvent click = [&form](TComponent* Sender) { form.MyMenuClick(Sender); };
    TProgress progress;
    SeriesLoad load(files, [&progress](const LoadProgress& at) {
        const TProgressStep step = at.sorting ? TProgressStep::Sorting : TProgressStep::Reading;
        return progress.Update(at.file, at.done, at.total, step);
    });
    for (const std::string& name : files) {
        NewMenuItem(form.MainMenu1, diagram, name, click)->SetChecked(true);
        (new TLineSeries(&form))->SetParentChart(form.Chart1);
        TLineSeries* series = form.Chart1->Series(form.Chart1->SeriesCount() - 1);
        SeriesFileRead read = load.ReadNext();
        // A failure, or Cancel, keeps the points read before it, as if each had been added.
        series->AddPoints(std::move(read.points));
        if (read.failure)
            std::rethrow_exception(read.failure);
    }
    Offer(form, FileCommand::FreeAllSeries);
}

void ShowOrHideSeries(TForm1& form, int j)
{
    TLineSeries* series = form.Chart1->Series(j);
    series->SetActive(!series->Active());
    TMenuItem* item = form.MainMenu1->Items()->Items(kDiagramMenu)->Items(j);
    item->SetChecked(!item->Checked());
}

void FreeAllSeries(TForm1& form)
{
    form.Chart1->FreeAllSeries();
    Offer(form, FileCommand::LoadSeries);
    DestroyDiagramMenu(form);
}

// The position of the first sub-item of menu whose caption is caption, or -1.
int FindCaption(const TMenuItem& menu, const std::string& caption)
{
    for (int i = 0; i < menu.Count(); ++i)
        if (menu.Items(i)->Caption() == caption)
            return i;
    return -1;
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    // Before the chart starts its own: under a limit on threads the load, which the user waits
    // for, gets the most of them.
    SeriesReader::StartWorkers();
    // The layout, designed at 120 pixels per inch with a text height of 16.
    SetBounds(318, 158, 687, 399);
    SetCaption("Form1");
    SetColor(clBtnFace);
    SetFont("MS Sans Serif", -13, clWindowText);

    const TNotifyEvent click = [this](TComponent* Sender) { MyMenuClick(Sender); };
    MainMenu1 = new TMainMenu(this);
    File1 = NewMenuItem(this, MainMenu1->Items(), "File", nullptr);
    LoadSeries1 = NewMenuItem(this, File1, "Load Series", click);
    FreeAllSeries1 = NewMenuItem(this, File1, "Free All Series", click);
    FreeAllSeries1->SetEnabled(false);
    Exit1 = NewMenuItem(this, File1, "Exit", click);
    SetMenu(MainMenu1);

    Chart1 = new TChart(this);
    Chart1->SetParent(this);
    Chart1->SetBounds(16, 16, 641, 305);
    Chart1->SetTitle("TChart");
    Chart1->SetView3D(false);
    Chart1->SetBackWallBrush(clWhite, bsClear);

    Series1 = new TLineSeries(this);
    Series1->SetSeriesColor(clRed);
    Series1->SetParentChart(Chart1);

    ScaleLayout(120, 16);
}

void TForm1::MyMenuClick(TComponent* Sender)
{
    // A copy: the command may destroy the item that was clicked.
    const std::string caption = static_cast<TMenuItem*>(Sender)->Caption();

    TMenuItem* bar = MainMenu1->Items();
    switch (FindCaption(*bar->Items(kFileMenu), caption)) {
    case kLoadSeries:
        LoadSeries(*this);
        return;
    case kFreeAllSeries:
        FreeAllSeries(*this);
        return;
    case kExit:
        Close();
        return;
    case -1:
        break;
    default:
        return;
    }
    if (const int j = FindCaption(*bar->Items(kDiagramMenu), caption); j >= 0)
        ShowOrHideSeries(*this, j);
}
