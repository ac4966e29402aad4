/*
 * Logs every plan the game takes, as a debug line if it was ready and as an info line with the
 * milliseconds if the game had to wait.
 */
#include "desktop/app/plan_worker.h"

#include "core/toolkit/calendar.h"
#include "core/units/battle_params.h"

// Info is the lowest level on by default, so waits show and ready plans do not; the macros skip
// formatting their arguments when their level is off.
Q_LOGGING_CATEGORY(lcPlans, "brellhaven.plans", QtInfoMsg)

namespace {

const char* SideName(int side)
{
    return side == SIDE_UNION ? "Union" : "Confederate";
}

const char* NeedText(PlanNeed need)
{
    return need == PlanNeed::orders ? "where its orders take effect" : "before the battle stood still";
}

}  // namespace

void CPlanWorker::OnTaken(const PlanRequest& request, bool ready, std::chrono::duration<double, std::milli> waited)
{
    const CBattleTime when(request.battleTime);
    if (ready) {
        qCDebug(lcPlans, "%s plan ready on %s at %s, %s", SideName(request.side), DateText(when).c_str(),
                TimeText(when).c_str(), NeedText(request.need));
        return;
    }
    qCInfo(lcPlans, "%s plan waited for %.1f ms on %s at %s, %s", SideName(request.side), waited.count(),
           DateText(when).c_str(), TimeText(when).c_str(), NeedText(request.need));
}
