#pragma once

#include <string>

// The battle's sounds. The sound player chooses its own entries with the
// presentation generator, so sounds never disturb the battle's random numbers.
namespace host {

class IBattleSounds
{
public:
    virtual ~IBattleSounds() = default;
    // A random combat sound, after a step in which artillery fired.
    virtual void PlayCombatSound() = 0;
    // Starts the ambient battle noise (true) or silences the player (false).
    virtual void EnableBattleAmbience(bool active) = 0;
    // The sound of an alert in the field notes (a file of the sounds folder).
    virtual void PlayAlert(const std::string& /*sound*/) {}
};

IBattleSounds& BattleSounds();
void SetBattleSounds(IBattleSounds* sounds);

}  // namespace host
