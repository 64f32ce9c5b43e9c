#pragma once

class StepBar;

// Holds the step bar's help tips while it lives (a project being opened): a tip that comes due waits,
// and runs when the hold goes, however the scope is left (see StepBar). A null step bar holds nothing.
class TipHold {
public:
    explicit TipHold(StepBar* bar);
    ~TipHold();
    TipHold(const TipHold&) = delete;
    TipHold& operator=(const TipHold&) = delete;

private:
    StepBar* m_bar;
};
