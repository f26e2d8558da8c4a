#pragma once
// The action built-ins: one per action of games made from drag-and-drop actions. They are thin
// layers over the operations the script built-ins use; what they add is the relative flag (set by
// action_set_relative, cleared around every event) and the comparison of the if-actions.
// InitActionFunctions registers them in their fixed order; the families live in files of their
// own (motion and instances, game and score, drawing, particles).
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CInstance;

// Registers the group ("Action.." of the start-up's registration); the action particle system and
// its slots start empty.
void InitActionFunctions();

// The relative flag applied: a position gets the instance's x or y added, a value the current
// value. Without an instance positions stay as they are.
float Action_X(const CInstance* self, const ScriptValue& value);
float Action_Y(const CInstance* self, const ScriptValue& value);
double Action_Value(double current, const ScriptValue& value);

// Compares two values of the same kind (both texts, byte by byte, or both numbers, exactly):
// operation 1 less, 2 greater, 3 at most, 4 at least, any other equal. Values of different kinds
// report "Cannot compare arguments." and compare false.
bool Action_CompareValues(const ScriptValue& a, const ScriptValue& b, int32_t operation);

// The count and score tests: operation 1 less, 2 greater, any other equal.
bool Action_CompareNumbers(double value, double to, int32_t operation);

// Forgets the action particle system and every type and emitter slot (start-up).
void ActionParticles_Reset();

#define ZX_ACTION(name) \
    void name(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args)

// Motion and instances (Function_Action_Motion.cpp).
ZX_ACTION(F_ActionSetSprite);
ZX_ACTION(F_ActionSetRelative);
ZX_ACTION(F_ActionMove);
ZX_ACTION(F_ActionSetMotion);
ZX_ACTION(F_ActionSetHSpeed);
ZX_ACTION(F_ActionSetVSpeed);
ZX_ACTION(F_ActionSetGravity);
ZX_ACTION(F_ActionSetFriction);
ZX_ACTION(F_ActionMovePoint);
ZX_ACTION(F_ActionMoveTo);
ZX_ACTION(F_ActionMoveStart);
ZX_ACTION(F_ActionMoveRandom);
ZX_ACTION(F_ActionSnap);
ZX_ACTION(F_ActionWrap);
ZX_ACTION(F_ActionReverseXDir);
ZX_ACTION(F_ActionReverseYDir);
ZX_ACTION(F_ActionMoveContact);
ZX_ACTION(F_ActionBounce);
ZX_ACTION(F_ActionPath);
ZX_ACTION(F_ActionPathEnd);
ZX_ACTION(F_ActionPathPosition);
ZX_ACTION(F_ActionPathSpeed);
ZX_ACTION(F_ActionLinearStep);
ZX_ACTION(F_ActionPotentialStep);
ZX_ACTION(F_ActionKillObject);
ZX_ACTION(F_ActionCreateObject);
ZX_ACTION(F_ActionCreateObjectMotion);
ZX_ACTION(F_ActionCreateObjectRandom);
ZX_ACTION(F_ActionChangeObject);
ZX_ACTION(F_ActionKillPosition);
ZX_ACTION(F_ActionSpriteSet);
ZX_ACTION(F_ActionSpriteTransform);
ZX_ACTION(F_ActionSpriteColour);
ZX_ACTION(F_ActionSetAlarm);
ZX_ACTION(F_ActionSetTimeline);
ZX_ACTION(F_ActionSetTimelinePosition);
ZX_ACTION(F_ActionSetTimelineSpeed);
ZX_ACTION(F_ActionTimelineSet);
ZX_ACTION(F_ActionTimelineStart);
ZX_ACTION(F_ActionTimelinePause);
ZX_ACTION(F_ActionTimelineStop);
ZX_ACTION(F_ActionIfEmpty);
ZX_ACTION(F_ActionIfCollision);
ZX_ACTION(F_ActionIfNumber);
ZX_ACTION(F_ActionIfObject);
ZX_ACTION(F_ActionIfAligned);

// Rooms, the game, sounds, dialogs, the if-actions, score, lives and health
// (Function_Action_Game.cpp).
ZX_ACTION(F_ActionSound);
ZX_ACTION(F_ActionEndSound);
ZX_ACTION(F_ActionIfSound);
ZX_ACTION(F_ActionAnotherRoom);
ZX_ACTION(F_ActionCurrentRoom);
ZX_ACTION(F_ActionPreviousRoom);
ZX_ACTION(F_ActionNextRoom);
ZX_ACTION(F_ActionIfPreviousRoom);
ZX_ACTION(F_ActionIfNextRoom);
ZX_ACTION(F_ActionSleep);
ZX_ACTION(F_ActionMessage);
ZX_ACTION(F_ActionShowInfo);
ZX_ACTION(F_ActionShowVideo);
ZX_ACTION(F_ActionEndGame);
ZX_ACTION(F_ActionRestartGame);
ZX_ACTION(F_ActionSaveGame);
ZX_ACTION(F_ActionLoadGame);
ZX_ACTION(F_ActionReplaceSprite);
ZX_ACTION(F_ActionReplaceSound);
ZX_ACTION(F_ActionReplaceBackground);
ZX_ACTION(F_ActionIf);
ZX_ACTION(F_ActionIfQuestion);
ZX_ACTION(F_ActionIfDice);
ZX_ACTION(F_ActionIfMouse);
ZX_ACTION(F_ActionExecuteScript);
ZX_ACTION(F_ActionInherited);
ZX_ACTION(F_ActionIfVariable);
ZX_ACTION(F_ActionSetScore);
ZX_ACTION(F_ActionIfScore);
ZX_ACTION(F_ActionHighscoreClear);
ZX_ACTION(F_ActionSetLife);
ZX_ACTION(F_ActionIfLife);
ZX_ACTION(F_ActionSetHealth);
ZX_ACTION(F_ActionIfHealth);
ZX_ACTION(F_ActionSetCaption);
ZX_ACTION(F_ActionCDPlay);
ZX_ACTION(F_ActionCDStop);
ZX_ACTION(F_ActionCDPause);
ZX_ACTION(F_ActionCDResume);
ZX_ACTION(F_ActionCDPresent);
ZX_ACTION(F_ActionCDPlaying);
ZX_ACTION(F_ActionSetCursor);
ZX_ACTION(F_ActionWebpage);
ZX_ACTION(F_ActionFullscreen);

// Drawing (Function_Action_Draw.cpp).
ZX_ACTION(F_ActionDrawVariable);
ZX_ACTION(F_ActionDrawScore);
ZX_ACTION(F_ActionHighscoreShow);
ZX_ACTION(F_ActionDrawLife);
ZX_ACTION(F_ActionDrawLifeImages);
ZX_ACTION(F_ActionDrawHealth);
ZX_ACTION(F_ActionDrawSprite);
ZX_ACTION(F_ActionDrawBackground);
ZX_ACTION(F_ActionDrawText);
ZX_ACTION(F_ActionDrawTextTransformed);
ZX_ACTION(F_ActionDrawRectangle);
ZX_ACTION(F_ActionDrawGradientHor);
ZX_ACTION(F_ActionDrawGradientVert);
ZX_ACTION(F_ActionDrawEllipse);
ZX_ACTION(F_ActionDrawEllipseGradient);
ZX_ACTION(F_ActionDrawLine);
ZX_ACTION(F_ActionDrawArrow);
ZX_ACTION(F_ActionColour);
ZX_ACTION(F_ActionFont);
ZX_ACTION(F_ActionSnapshot);

// The action particle system and effects (Function_Action_Particle.cpp).
ZX_ACTION(F_ActionPartSystCreate);
ZX_ACTION(F_ActionPartSystDestroy);
ZX_ACTION(F_ActionPartSystClear);
ZX_ACTION(F_ActionPartTypeCreateOld);
ZX_ACTION(F_ActionPartTypeCreate);
ZX_ACTION(F_ActionPartTypeColour);
ZX_ACTION(F_ActionPartTypeLife);
ZX_ACTION(F_ActionPartTypeSpeed);
ZX_ACTION(F_ActionPartTypeGravity);
ZX_ACTION(F_ActionPartTypeSecondary);
ZX_ACTION(F_ActionPartEmitCreate);
ZX_ACTION(F_ActionPartEmitDestroy);
ZX_ACTION(F_ActionPartEmitBurst);
ZX_ACTION(F_ActionPartEmitStream);
ZX_ACTION(F_ActionEffect);

#undef ZX_ACTION
