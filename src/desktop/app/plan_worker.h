#pragma once

#include "core/game/thread_planner.h"

#include <QLoggingCategory>

// The game's log of the Hard commander's planning ("brellhaven.plans"): each wait for a plan at
// info level; with debug on (QT_LOGGING_RULES="brellhaven.plans.debug=true") also the plans
// that were ready when needed.
Q_DECLARE_LOGGING_CATEGORY(lcPlans)

// The desktop's planner: the look-ahead is played off the interface thread, and every wait for
// a plan is logged with its milliseconds and the battle time where it happened.
class CPlanWorker final : public CThreadPlanner
{
protected:
    void OnTaken(const PlanRequest& request, bool ready, std::chrono::duration<double, std::milli> waited) override;
};
