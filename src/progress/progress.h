// Player progress and rewards: what the rest of the game may use.
//   BrawnManager       the ledger (coins, brawns, levels, next level); its
//                      coinsChanged, brawnsChanged, levelsChanged announce
//                      each change (a panel listens with WhileOpen)
//   MainPanel          the main menu; its labels follow the ledger
//   GetCoinsPanel      shown when a balance does not cover a price
//   BrawnPanel         shown when brawns run out
//   UnlockPanel        the level-unlock offer
//   ZantOperateFunction, AddZantOperateFunction   lucky-bag events in a scene
#pragma once
#include "progress/brawn_manager.h"
#include "progress/brawn_panel.h"
#include "progress/get_coins_panel.h"
#include "progress/main_panel.h"
#include "progress/unlock_panel.h"
#include "progress/zant_operate_function.h"
