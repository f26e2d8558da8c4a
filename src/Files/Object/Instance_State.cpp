// An instance's record in a saved game: 63 typed values in a fixed order, then its variables.
#include <initializer_list>

#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_ValueStream.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Variable/CVariableList.h"

void CInstance::WriteState(CBufferValueStream& s) {
    // The call comes before the four edges of i_bbox are written below; its result is not used.
    GetBoundingBox();
    // Nothing in the record names a field, so ReadState must read the same types in the same
    // order. A value added, dropped or moved here has to change there too, or the values after it
    // land in the wrong fields.
    s.Write(BUFFER_S32, i_id);
    s.Write(BUFFER_S32, i_deactivated);
    s.Write(BUFFER_S32, i_objindex);
    s.Write(BUFFER_S32, i_spriteindex);
    for (float value : {i_imageindex, i_imagespeed, i_imagescalex, i_imagescaley, i_imageangle, i_imagealpha})
        s.Write(BUFFER_F32, value);
    // Stored unsigned and cast back by ReadState, so -1 travels as 4294967295 and returns as -1.
    s.Write(BUFFER_U32, uint32_t(i_imageblend));
    s.Write(BUFFER_S32, i_maskindex);
    s.Write(BUFFER_F32, i_depth);
    s.Write(BUFFER_S32, i_precise);
    for (float value : {i_x, i_y, i_xstart, i_ystart, i_xprevious, i_yprevious, i_direction, i_speed, i_friction,
                        i_gravitydir, i_gravity, i_hspeed, i_vspeed})
        s.Write(BUFFER_F32, value);
    // The edges go left, right, top, bottom here, not left, top, right, bottom as in Placement.
    for (int32_t value : {i_bbox.left, i_bbox.right, i_bbox.top, i_bbox.bottom}) s.Write(BUFFER_S32, value);
    for (int32_t value : {i_visible, i_solid, i_persistent}) s.Write(BUFFER_S32, value);
    // The number of timers is not stored, so a different array length would shift everything that
    // follows.
    for (int32_t timer : i_timer) s.Write(BUFFER_S32, timer);
    s.Write(BUFFER_S32, i_marked);
    s.Write(BUFFER_S32, i_pathindex);
    for (float value : {i_pathposition, i_pathpositionprevious, i_pathspeed, i_pathscale, i_pathorientation})
        s.Write(BUFFER_F32, value);
    s.Write(BUFFER_S32, i_pathend);
    s.Write(BUFFER_F32, i_pathxstart);
    s.Write(BUFFER_F32, i_pathystart);
    s.Write(BUFFER_S32, i_timelineindex);
    for (float value : {i_timelinepositionprevious, i_timelineposition, i_timelinespeed}) s.Write(BUFFER_F32, value);
    for (int32_t value : {i_timelinerunning, i_timelineloop, i_outsideroom}) s.Write(BUFFER_S32, value);
    i_variables->Serialise(s);
}

bool CInstance::ReadState(CBufferValueStream& s) {
    i_id = s.ReadInt();
    i_deactivated = s.ReadBool();
    SetObject(s.ReadInt(), false);  // the object's defaults, then the saved values over them
    i_spriteindex = s.ReadInt();
    for (float* field : {&i_imageindex, &i_imagespeed, &i_imagescalex, &i_imagescaley, &i_imageangle, &i_imagealpha})
        *field = s.ReadFloat();
    i_imageblend = int32_t(uint32_t(s.Read(BUFFER_U32)));
    i_maskindex = s.ReadInt();
    i_depth = s.ReadFloat();
    i_precise = s.ReadBool();
    // Both forms of the velocity are in the record and neither goes through its setter, so no
    // recomputation or snapping alters the saved values.
    for (float* field : {&i_x, &i_y, &i_xstart, &i_ystart, &i_xprevious, &i_yprevious, &i_direction, &i_speed,
                         &i_friction, &i_gravitydir, &i_gravity, &i_hspeed, &i_vspeed})
        *field = s.ReadFloat();
    for (int32_t* field : {&i_bbox.left, &i_bbox.right, &i_bbox.top, &i_bbox.bottom}) *field = s.ReadInt();
    for (uint8_t* field : {&i_visible, &i_solid, &i_persistent}) *field = s.ReadBool();
    for (int32_t& timer : i_timer) timer = s.ReadInt();
    i_marked = s.ReadBool();
    i_pathindex = s.ReadInt();
    for (float* field : {&i_pathposition, &i_pathpositionprevious, &i_pathspeed, &i_pathscale, &i_pathorientation})
        *field = s.ReadFloat();
    i_pathend = s.ReadInt();
    i_pathxstart = s.ReadFloat();
    i_pathystart = s.ReadFloat();
    i_timelineindex = s.ReadInt();
    for (float* field : {&i_timelinepositionprevious, &i_timelineposition, &i_timelinespeed}) *field = s.ReadFloat();
    for (uint8_t* field : {&i_timelinerunning, &i_timelineloop, &i_outsideroom}) *field = s.ReadBool();
    // Failure is looked at once, after the fixed values, so a false result can leave an instance
    // with its fields already overwritten. The variables are read only while the stream is good,
    // since after a failure their starting place is not known.
    return !s.Failed() && i_variables->Deserialise(s);
}
