"""The cast who walk on two legs: who they are is written here, how a body is built is in
humans.py."""

from humans import Build, build_person, humanoid_clips
from textures import Face, cloth, knit

# Joint names of the grown-ups' templates (and the doll's and Vexmoor's, with additions).
ADULT_NAMES = {"root": "Model", "hips": "Hips", "l_leg": "LeftLeg", "l_knee": "LeftKnee", "l_foot": "LeftFoot",
               "r_leg": "RightLeg", "r_knee": "RightKnee", "r_foot": "RightFoot", "torso": "Torso", "head": "Head",
               "l_arm": "LeftArm", "l_elbow": "LeftElbow", "l_hand": "LeftHand", "r_arm": "RightArm",
               "r_elbow": "RightElbow", "r_hand": "RightHand"}
ADULT_PARENTS = {"hips": "root", "l_leg": "hips", "l_knee": "l_leg", "l_foot": "l_knee", "r_leg": "hips",
                 "r_knee": "r_leg", "r_foot": "r_knee", "torso": "root", "neck": "torso", "head": "torso",
                 "l_arm": "torso", "l_elbow": "l_arm", "l_hand": "l_elbow", "r_arm": "torso", "r_elbow": "r_arm",
                 "r_hand": "r_elbow"}


def _names(drop=(), **rename):
    names = {k: v for k, v in ADULT_NAMES.items() if k not in drop}
    names.update(rename)
    return names


def _parents(**change):
    parents = dict(ADULT_PARENTS)
    parents.update(change)
    return parents


def mother():
    face = Face(skin="#E2BBA0", hair="#4A2C1E", hairline=0.76, back_hair=0.25, iris="#5A7A5A", lips="#B05A5E",
                blush=0.25, fringe=0.05, seed=101)
    return Build(hip=0.83, leg_x=0.085, knee=0.45, ankle=0.07, waist=0.98, chest=1.22, shoulder=1.37, shoulder_x=0.175,
                 elbow=1.08, wrist=0.82, neck=1.43, head_base=1.49, head_h=0.235, head_w=0.088, head_d=0.103,
                 hip_w=0.16, hip_d=0.115, waist_w=0.12, waist_d=0.09, chest_w=0.15, chest_d=0.1, chest_shape=0.012,
                 thigh=0.07, calf=0.05, ankle_r=0.034, upper_arm=0.038, fore_arm=0.031, hand=0.04, foot_len=0.22,
                 neck_r=0.038, skirt=0.5, hair_style="long", face=face, names=_names(), parents=_parents(),
                 trousers=False,
                 colours={"top_shader": knit("#7A3438", seed=67), "extra": "#3A3040", "shoes": "#2A1A14", "bottom": "#3A3040",
                          "coat": "#7A3438"})


def father():
    face = Face(skin="#D8AC90", hair="#2E2620", hairline=0.8, back_hair=0.35, iris="#5A4A3A", lips="#9A6A60",
                stubble=True, eye_size=(6.0, 0.045), mouth_width=12.0, seed=103)
    return Build(hip=0.92, leg_x=0.1, knee=0.49, ankle=0.08, waist=1.08, chest=1.36, shoulder=1.52, shoulder_x=0.215,
                 elbow=1.2, wrist=0.92, neck=1.57, head_base=1.64, head_h=0.25, head_w=0.098, head_d=0.112,
                 hip_w=0.17, hip_d=0.12, waist_w=0.16, waist_d=0.12, chest_w=0.2, chest_d=0.13, belly=0.015,
                 thigh=0.08, calf=0.058, ankle_r=0.04, upper_arm=0.048, fore_arm=0.04, hand=0.05, foot_len=0.27,
                 neck_r=0.05, hair_style="short", face=face, names=_names(), parents=_parents(),
                 colours={"top_shader": cloth("#4A5A6A", stripes="#3A4856", stripe_every=0.08, stripe_width=0.5,
                                              seed=71),
                          "bottom": "#3A3630", "shoes": "#2A2018"})


def boy():
    """The birthday boy in striped pyjamas, barefoot; the player's body in third person."""
    face = Face(skin="#E8C0A4", hair="#6A4428", hairline=0.72, back_hair=0.3, iris="#4A6A8A", lips="#C07A70",
                freckles=True, eye_size=(7.5, 0.055), eye_height=0.48, mouth_width=10.0, fringe=0.08, seed=107)
    names = {"root": "Model", "hips": "Hips", "l_leg": "LeftLeg", "l_knee": "LeftKnee", "r_leg": "RightLeg",
             "r_knee": "RightKnee", "head": "Head", "l_arm": "LeftArm", "l_hand": "LeftHand", "r_arm": "RightArm",
             "r_hand": "RightHand"}
    parents = {"hips": "root", "l_leg": "hips", "l_knee": "l_leg", "r_leg": "hips", "r_knee": "r_leg", "head": "root",
               "l_arm": "root", "l_hand": "l_arm", "r_arm": "root", "r_hand": "r_arm"}
    return Build(hip=0.64, leg_x=0.075, knee=0.34, ankle=0.055, waist=0.74, chest=0.92, shoulder=1.04, shoulder_x=0.15,
                 elbow=0.82, wrist=0.63, neck=1.08, head_base=1.13, head_h=0.22, head_w=0.09, head_d=0.1,
                 hip_w=0.12, hip_d=0.085, waist_w=0.11, waist_d=0.08, chest_w=0.12, chest_d=0.085,
                 thigh=0.055, calf=0.042, ankle_r=0.028, upper_arm=0.033, fore_arm=0.028, hand=0.034, foot_len=0.18,
                 neck_r=0.034, hair_style="messy", face=face, names=names, parents=parents, bare_feet=True, hem=0.11,
                 joint_at={"l_hand": (0.2, 0.62, 0.0), "r_hand": (-0.2, 0.62, 0.02)},
                 colours={"top_shader": cloth("#9AB0C8", stripes="#E8E4DA", stripe_every=0.1, seed=73),
                          "bottom_shader": cloth("#9AB0C8", stripes="#E8E4DA", stripe_every=0.1, seed=79)})


def kid():
    face = Face(skin="#C8966E", hair="#1E1612", hairline=0.76, back_hair=0.32, iris="#3A2A1A", lips="#A86A5A",
                eye_size=(7.0, 0.055), seed=109)
    return Build(hip=0.7, leg_x=0.08, knee=0.37, ankle=0.06, waist=0.81, chest=1.0, shoulder=1.12, shoulder_x=0.155,
                 elbow=0.88, wrist=0.67, neck=1.16, head_base=1.21, head_h=0.23, head_w=0.092, head_d=0.104,
                 hip_w=0.13, hip_d=0.09, waist_w=0.12, waist_d=0.09, chest_w=0.14, chest_d=0.095,
                 thigh=0.06, calf=0.045, ankle_r=0.03, upper_arm=0.036, fore_arm=0.03, hand=0.035, foot_len=0.2,
                 neck_r=0.036, hair_style="short", face=face, names=_names(), parents=_parents(),
                 colours={"top_shader": cloth("#C89A30", seed=83), "bottom": "#3A4A6A", "shoes": "#E0E0DA"})


def officer():
    face = Face(skin="#C8A088", hair="#3A3028", hairline=0.8, back_hair=0.35, iris="#4A4A4A", lips="#9A6A60",
                mouth="stern", eye_size=(6.0, 0.042), seed=113)
    names = _names(drop=("hips",))
    parents = _parents(l_leg="root", r_leg="root")
    return Build(hip=0.93, leg_x=0.105, knee=0.5, ankle=0.08, waist=1.08, chest=1.36, shoulder=1.52, shoulder_x=0.22,
                 elbow=1.2, wrist=0.92, neck=1.57, head_base=1.64, head_h=0.245, head_w=0.097, head_d=0.11,
                 hip_w=0.175, hip_d=0.125, waist_w=0.165, waist_d=0.12, chest_w=0.205, chest_d=0.13,
                 thigh=0.08, calf=0.058, ankle_r=0.04, upper_arm=0.048, fore_arm=0.04, hand=0.05, foot_len=0.28,
                 neck_r=0.05, hair_style="short", cap=True, face=face, names=names, parents=parents,
                 colours={"top_shader": cloth("#1E2A44", seed=89), "bottom": "#1A2238", "shoes": "#0E0E10",
                          "coat": "#1A2238", "accent": "#D8C060"})


def doll(names=None, parents=None, size=1.0):
    """The doll: porcelain face, glossy black eyes, a painted smile a little too wide.
    The chapters' doll figures name her joints their own way and differ in size."""
    face = Face(skin="#F2DCCC", hair="#2A1814", hairline=0.7, back_hair=0.15, eyes="doll", eye_size=(9.0, 0.075),
                eye_apart=24.0, eye_height=0.48, brows=False, mouth="smile", mouth_width=22.0, mouth_height=0.26,
                blush=0.45, fringe=0.1, seed=127)
    names = names or {"root": "Model", "hips": "Hips", "l_leg": "LeftLeg", "r_leg": "RightLeg", "torso": "Torso",
                      "head": "Head", "l_arm": "LeftArm", "r_arm": "RightArm"}
    parents = parents or {"hips": "root", "l_leg": "hips", "r_leg": "hips", "torso": "root", "head": "torso",
                          "l_arm": "torso", "r_arm": "torso"}
    return Build(size=size, hip=0.34, leg_x=0.045, knee=0.19, ankle=0.035, waist=0.4, chest=0.52, shoulder=0.6, shoulder_x=0.075,
                 elbow=0.48, wrist=0.39, neck=0.63, head_base=0.655, head_h=0.25, head_w=0.105, head_d=0.11,
                 hip_w=0.08, hip_d=0.065, waist_w=0.065, waist_d=0.055, chest_w=0.075, chest_d=0.06,
                 thigh=0.03, calf=0.026, ankle_r=0.022, upper_arm=0.022, fore_arm=0.02, hand=0.022, foot_len=0.09,
                 neck_r=0.024, skirt=0.2, trousers=False, hair_style="bob", face=face, names=names, parents=parents,
                 arm_out=14.0, segs=12,
                 joint_at={"torso": (0.0, 0.34, 0.0), "head": (0.0, 0.658, 0.0), "l_arm": (0.088, 0.6, 0.0),
                           "r_arm": (-0.088, 0.6, 0.0)},
                 colours={"top_shader": cloth("#7A1C24", seed=131), "extra_shader": cloth("#7A1C24", seed=137),
                          "bottom": "#E8E0D0", "shoes": "#141014", "coat": "#E8E0D0"})


def vexmoor():
    """Too tall, too thin, arms that reach the knees and a grin with too many teeth."""
    face = Face(skin="#A8A498", hair=None, eyes="hollow", eye_size=(11.0, 0.075), eye_apart=21.0, eye_height=0.55,
                brows=False, mouth="grin", mouth_width=34.0, mouth_height=0.24, seed=139)
    names = _names(neck="Neck2")
    parents = _parents(head="neck")
    return Build(hip=1.3, leg_x=0.13, knee=0.68, ankle=0.1, waist=1.4, chest=2.1, shoulder=2.5, shoulder_x=0.27,
                 elbow=1.86, wrist=1.2, neck=2.55, head_base=2.6, head_h=0.37, head_w=0.13, head_d=0.15,
                 hip_w=0.17, hip_d=0.13, waist_w=0.13, waist_d=0.1, chest_w=0.2, chest_d=0.13, stoop=0.5,
                 thigh=0.07, calf=0.05, ankle_r=0.035, upper_arm=0.045, fore_arm=0.036, hand=0.07, foot_len=0.3,
                 fingers=0.24,
                 neck_r=0.045, coat=0.2, hair_style="bald", face=face, names=names, parents=parents, arm_out=6.0,
                 joint_at={"neck": (0.0, 2.0, 0.05)},
                 colours={"coat": "#18161A", "top": "#18161A", "bottom": "#141216", "shoes": "#0A0A0A"})


# The doll as each chapter's figure of her is rigged: on the chair and in the box (chapter 2),
# in the hollow (chapter 6), in the depths (chapters 7 and 8).
DOLL_FIGURE = ({"root": "Model", "l_leg": "LegLeft", "r_leg": "LegRight", "l_arm": "ArmLeft", "r_arm": "ArmRight",
                "head": "Head"},
               {"l_leg": "root", "r_leg": "root", "l_arm": "root", "r_arm": "root", "head": "root"})
DOLL_HOLLOW = ({"root": "Model", "hips": "Hips", "l_leg": "LegLeft", "r_leg": "LegRight", "l_arm": "ArmLeft",
                "r_arm": "ArmRight", "head": "Head"},
               {"hips": "root", "l_leg": "hips", "r_leg": "hips", "l_arm": "root", "r_arm": "root", "head": "root"})
DOLL_DEPTHS = ({"root": "Model", "hips": "Hips", "l_leg": "LeftLeg", "r_leg": "RightLeg", "torso": "Body",
                "l_arm": "LeftArm", "r_arm": "RightArm", "head": "Head"},
               {"hips": "root", "l_leg": "hips", "r_leg": "hips", "torso": "root", "l_arm": "torso",
                "r_arm": "torso", "head": "torso"})

CAST = {"Mother": mother, "Father": father, "Boy": boy, "Kid": kid, "Officer": officer, "Doll": doll,
        "Vexmoor": vexmoor, "DollFigure": lambda: doll(*DOLL_FIGURE, size=0.61),
        "DollHollow": lambda: doll(*DOLL_HOLLOW, size=1.31), "DollDepths": lambda: doll(*DOLL_DEPTHS, size=0.96)}


def build(name):
    b = CAST[name]()
    sk, mesh, atlas = build_person(b)
    # The boy's stride is a child's hurry: about 1.3 m a second at its own pace (the player's
    # body runs it faster to keep step, see walkCycleSpeed in the player template).
    clips = humanoid_clips(b, sk, walk_period=1.2 if name == "Vexmoor" else (0.8 if name in ("Boy", "Kid") else 1.0),
                           stride=30.0 if name == "Boy" else 24.0)
    return sk, mesh, atlas, clips
