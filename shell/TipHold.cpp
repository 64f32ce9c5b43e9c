/*
 * Construction holds the step bar's tips and destruction releases them; null skips both.
 */
#include "shell/TipHold.h"

#include "shell/StepBar.h"

TipHold::TipHold(StepBar* bar) : m_bar(bar)
{
    if (m_bar)
        m_bar->HoldTips();
}

TipHold::~TipHold()
{
    if (m_bar)
        m_bar->ReleaseTips();
}
