/*
 * Fills the table of built-in functions by running the registration function of every group and
 * names each group on the debug console as it goes. A constant table pairs a label with up to four
 * registration functions, and one loop walks it from top to bottom. The second entry point loads
 * the high scores first and then runs the same loop.
 */
#include "Files/Function/Function_Groups.h"

#include "Files/Base/VCL.h"
#include "Files/Function/Function_3D.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Buffer.h"
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Maths.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Network.h"
#include "Files/Function/Function_Particle.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Function/Function_Push.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Shader.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Function/Function_Steam.h"
#include "Files/Function/Function_Vertex.h"
#include "Files/Function/Function_Vornak.h"
#include "Files/Run/Run_Score.h"

void Function_RegisterGroups() {
    struct Group {
        const char* label;
        // Places a row leaves out are null, which the loop skips. A group with a fifth function
        // needs a larger array.
        void (*registrations[4])();
    };
    // Row order is both the order of registration and the order of the labels on the console.
    static constexpr Group kGroups[] = {
        {"Game..", {InitGameFunctions}},
        {"Math..", {InitMathFunctions}},
        {"Graphic..", {InitGraphicFunctions}},
        {"Action..", {InitActionFunctions}},
        {"File..", {InitFileFunctions}},
        {"Resource..", {InitResourceFunctions}},
        {"Interaction..", {InitInteractionFunctions}},
        {"3D..", {Init3DFunctions}},
        {"Particle..", {InitParticleFunctions}},
        {"Misc..", {InitMiscFunctions}},
        {"DS..", {InitDSFunctions}},
        {"Sound..", {InitSoundFunctions}},
        {"Physics..", {InitPhysicsFunctions}},
        {"Gamepad..", {InitGamepadFunctions}},
        {"Buffers..", {InitBufferFunctions, InitVertexFunctions}},
        {"Networking..", {InitNetworkFunctions}},
        {"Shaders..", {InitShaderFunctions, InitVertexFormatFunctions, InitSteamFunctions, InitPushFunctions}},
        {"Vornak..", {InitVornakFunctions, InitWin8Functions}},
    };
    // The label goes out before its functions run, so if start-up stops inside a group, that
    // group's label is the last one shown.
    for (const Group& group : kGroups) {
        DebugConsole->Output("%s", group.label);
        for (auto* registration : group.registrations)
            if (registration) registration();
    }
    DebugConsole->Output("Fini\n");
}

void InitZXLFunctions() {
    DebugConsole->Output("HighScore..");
    HighScore_Load();
    Function_RegisterGroups();
}
