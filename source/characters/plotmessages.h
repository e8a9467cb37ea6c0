// The messages that tell the local player about plots: a plot against him uncovered, a backer leaving
// his plot.
#pragma once

#include <string>

class CCharacter;
class CObjective;

// The plotter's post for the uncovering message: ", the <rank> of <realm>," for a lord (his primary
// title's form of address, else its rank), ", the <office> of <his host's realm>," for an office holder,
// else empty.
std::string GetPlotterJobText(const CCharacter* owner);
// PLOT_UNCOVERED when the plot's target is the local player's character (owner first, target second).
void RaisePlotUncovered(const CObjective& plot);
// PLOT_BACKER_LEAVES when the plot's owner is the local player's character (the backer first, the owner
// second).
void RaisePlotBackerLeaves(const CObjective& plot, const CCharacter* backer);
