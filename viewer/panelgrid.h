// The line grid: one column of panels, one panel per record, a scroll bar
// beside them. Only as many panel widgets exist as panels are visible; they
// are bound to the records from the top record down, so the number of
// records costs nothing but the scroll bar's range.
#pragma once

#include <QFrame>
#include <QString>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

// Where the grid takes its records from.
class PanelGridSource {
  public:
    virtual ~PanelGridSource() = default;
    virtual int recordCount() const = 0;
    virtual QString cellText(int rec, int field) const = 0;
};

class PanelGrid : public QFrame {
    Q_OBJECT
  public:
    // Panel size as designed.
    static constexpr int PANEL_WIDTH = 1288;
    static constexpr int PANEL_HEIGHT = 160;

    explicit PanelGrid(QWidget* parent = nullptr);
    ~PanelGrid() override;

    // The records to show; the source is not owned and must outlive the grid
    // or be replaced first. Goes to the first record.
    void setSource(const PanelGridSource* source);
    // Number of panels shown one below the other; the grid's height is
    // divided evenly among them.
    void setRowCount(int rows);
    int rowCount() const { return rows_; }
    int panelHeight() const;
    // Height of the line-text cell.
    void setMemoHeight(int h);
    int memoHeight() const { return memoHeight_; }
    // Grid width as designed: panels plus the scroll bar.
    int designWidth() const;

    int currentRecord() const { return current_; }
    int topRecord() const { return top_; }
    void setCurrentRecord(int rec);

    // Scales the panels' cells by m/d, as the window scales its controls.
    void scaleBy(int m, int d);
    bool isScaled() const { return scale_ != 1.0; }

    // Narrower panels than designed (0: as designed): the number columns
    // keep their widths and move left, Bezeichnung gives way first, then the
    // article number, each down to a least width.
    void setPanelWidth(int width);
    // The least panel width setPanelWidth honours, and the panels' width.
    int minPanelWidth() const;
    int panelWidth() const;
    // Where a field's cell stands in a panel.
    QRect cellRect(int field) const;

    // For tests and the benchmark: the panel widgets that exist.
    int panelWidgetCount() const { return int(panels_.size()); }
    QWidget* panelWidget(int i) const;

  signals:
    void mouseEntered();
    void mouseLeft();
    void memoMouseEntered(QPlainTextEdit* memo);
    void memoMouseLeft();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    struct Panel;
    void rebuildPanels();
    void layoutPanels();
    void bind();
    void moveBy(int delta);
    QRect scaled(const QRect& r) const;

    const PanelGridSource* source_ = nullptr;
    std::vector<Panel*> panels_;
    QScrollBar* bar_;
    int rows_ = 1;
    int top_ = 0;
    int current_ = 0;
    int memoHeight_ = 117;
    double scale_ = 1.0;
    int panelWidth_ = 0; // 0: as designed
    bool binding_ = false;
};
