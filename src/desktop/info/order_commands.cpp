/*
 * Turns a menu command on the selection into an order to the battle. A dialog is preset from the
 * first selected piece; once accepted, its values go to the document together with the indices of
 * the selected brigades still on the field. The document decides, and a refusal is shown to the
 * player and returned as false, just as a cancelled dialog is.
 */
#include "desktop/info/order_commands.h"

#include "core/game/brellhaven_doc.h"
#include "core/host/message_box.h"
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

// The selected brigades still on the field, by index in the game.
std::vector<int> BrigadesOf(const CBrellhavenDoc& doc, const CSelection& selection)
{
    std::vector<int> brigades;
    for (int i = 0; i < selection.GetCount(); ++i) {
        const CPlayingPiece* piece = selection.GetAt(i);
        // The index is tested first, so pieces the document does not know as brigades drop out
        // here.
        const int index = doc.IndexOfBrigade(piece);
        if (index >= 0 && piece->IsOnBoard())
            brigades.push_back(index);
    }
    return brigades;
}

// Null unless the piece is a brigade of the artillery arm and also a CArtBrigade; OrderAim picks
// its dialog by this.
CArtBrigade* Battery(CPlayingPiece* piece)
{
    auto* brigade = dynamic_cast<CBrigade*>(piece);
    return brigade && brigade->GetArm() == ARM_ARTILLERY ? dynamic_cast<CArtBrigade*>(brigade) : nullptr;
}

// The battle gives the order; a refusal is told to the player.
bool Given(const OrderResult& result)
{
    if (!result)
        host::MessageBox().Show(result.message, host::MsgButtons::Ok, host::MsgIcon::Exclamation);
    return result.ok;
}

}  // namespace

bool OrderAim(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner)
{
    // Only the first piece is looked at: if it is not a CUnit, nothing is ordered, whatever else
    // is selected.
    CUnit* first = selection.GetCount() > 0 ? UnitAt(selection, 0) : nullptr;
    if (!first || !doc)
        return false;
    AimOrder order;
    if (CArtBrigade* battery = Battery(first)) {
        CArtilleryAimDlg dialog(owner);
        dialog.m_ammunitionType = battery->GetAmmunitionType();
        dialog.m_aim = first->GetAim();
        dialog.m_inclination = first->GetInclination();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        order.aim = dialog.m_aim;
        order.inclination = dialog.m_inclination;
        order.ammunition = dialog.m_ammunitionType;
        // Any other choice leaves order.fire as AimOrder set it up.
        if (dialog.m_fireChoice == FIRE_OPEN || dialog.m_fireChoice == FIRE_CEASE)
            order.fire = dialog.m_fireChoice;
    } else {
        CAimDlg dialog(owner);
        dialog.m_aim = first->GetAim();
        dialog.m_inclination = first->GetInclination();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        order.aim = dialog.m_aim;
        order.inclination = dialog.m_inclination;
    }
    return Given(doc->OrderAim(doc->PlayerGiver(), BrigadesOf(*doc, selection), order));
}

namespace {

// The shared course of the two orders that consist of a single value. get reads the preset from
// the first unit and give is the battle's method for the order; Dialog must have an m_order that
// fits both.
template <class Dialog, class Get, class Give>
bool OrderAll(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner, Get get, Give give)
{
    CUnit* first = selection.GetCount() > 0 ? UnitAt(selection, 0) : nullptr;
    if (!first || !doc)
        return false;
    Dialog dialog(owner);
    dialog.m_order = (first->*get)();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return Given((doc->*give)(doc->PlayerGiver(), BrigadesOf(*doc, selection), dialog.m_order));
}

}  // namespace

bool OrderEngagement(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner)
{
    // The dialog type is named here, while the two method types are deduced from the arguments.
    return OrderAll<CEngagementDlg>(doc, selection, owner, &CUnit::GetEngagementOrder, &CBattle::OrderEngagement);
}

bool OrderDisengagement(CBrellhavenDoc* doc, const CSelection& selection, QWidget* owner)
{
    return OrderAll<CDisengagementDlg>(doc, selection, owner, &CUnit::GetDisengagementOrder,
                                       &CBattle::OrderDisengagement);
}
