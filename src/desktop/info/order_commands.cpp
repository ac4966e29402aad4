#include "desktop/info/order_commands.h"

#include "core/game/brellhaven_doc.h"
#include "core/units/art_brigade.h"
#include "core/units/brigade.h"
#include "desktop/info/order_dialogs.h"
#include "desktop/view/selection.h"

#include <QDialog>

namespace {

CUnit* UnitAt(const CSelection& selection, int index)
{
    return dynamic_cast<CUnit*>(selection.GetAt(index));
}

std::vector<CPlayingPiece*> PiecesOf(const CSelection& selection)
{
    std::vector<CPlayingPiece*> pieces;
    for (int i = 0; i < selection.GetCount(); ++i)
        pieces.push_back(selection.GetAt(i));
    return pieces;
}

CArtBrigade* Battery(CPlayingPiece* piece)
{
    auto* brigade = dynamic_cast<CBrigade*>(piece);
    return brigade && brigade->GetArm() == ARM_ARTILLERY ? dynamic_cast<CArtBrigade*>(brigade) : nullptr;
}

}  // namespace

bool OrderAim(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner)
{
    CUnit* first = selection.GetCount() > 0 ? UnitAt(selection, 0) : nullptr;
    if (!first)
        return false;
    if (CArtBrigade* battery = Battery(first)) {
        CArtilleryAimDlg dialog(owner);
        dialog.m_ammunitionType = battery->GetAmmunitionType();
        dialog.m_aim = first->GetAim();
        dialog.m_inclination = first->GetInclination();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        COrderGiving order(doc, OrderKind::aim, PiecesOf(selection));
        for (int i = 0; i < selection.GetCount(); ++i) {
            CUnit* unit = UnitAt(selection, i);
            if (!unit)
                continue;
            unit->SetAim(dialog.m_aim, dialog.m_inclination);
            // Ammunition and the fire order are the batteries' alone.
            if (CArtBrigade* guns = Battery(unit)) {
                guns->SetAmmunitionType(dialog.m_ammunitionType);
                if (dialog.m_fireChoice == FIRE_OPEN || dialog.m_fireChoice == FIRE_CEASE)
                    guns->SetEngagementOrder(dialog.m_fireChoice);
            }
        }
        order.Commit();
        return true;
    }
    CAimDlg dialog(owner);
    dialog.m_aim = first->GetAim();
    dialog.m_inclination = first->GetInclination();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    COrderGiving order(doc, OrderKind::aim, PiecesOf(selection));
    for (int i = 0; i < selection.GetCount(); ++i)
        if (CUnit* unit = UnitAt(selection, i))
            unit->SetAim(dialog.m_aim, dialog.m_inclination);
    order.Commit();
    return true;
}

namespace {

template <class Dialog, class Get, class Set>
bool OrderAll(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner, OrderKind kind, Get get, Set set)
{
    CUnit* first = selection.GetCount() > 0 ? UnitAt(selection, 0) : nullptr;
    if (!first)
        return false;
    Dialog dialog(owner);
    dialog.m_order = (first->*get)();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    COrderGiving order(doc, kind, PiecesOf(selection));
    for (int i = 0; i < selection.GetCount(); ++i)
        if (CUnit* unit = UnitAt(selection, i))
            (unit->*set)(dialog.m_order);
    order.Commit();
    return true;
}

}  // namespace

bool OrderEngagement(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner)
{
    return OrderAll<CEngagementDlg>(doc, selection, owner, OrderKind::engagement, &CUnit::GetEngagementOrder, &CUnit::SetEngagementOrder);
}

bool OrderDisengagement(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner)
{
    return OrderAll<CDisengagementDlg>(doc, selection, owner, OrderKind::disengagement,
                                       &CUnit::GetDisengagementOrder, &CUnit::SetDisengagementOrder);
}
