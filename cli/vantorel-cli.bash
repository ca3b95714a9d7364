# bash completion for vantorel-cli
_vantorel_cli() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --quantiles) COMPREPLY=($(compgen -W "table exact" -- "$cur")); return ;;
        --round) COMPREPLY=($(compgen -W "nearest up" -- "$cur")); return ;;
        --format) COMPREPLY=($(compgen -W "table csv json markdown" -- "$cur")); return ;;
        --power) COMPREPLY=($(compgen -W "80 90 95" -- "$cur")); return ;;
        --sig) COMPREPLY=($(compgen -W "5 1" -- "$cur")); return ;;
        --control | --intervention | --difference | --sd | --cluster-size | --icc | --n | --clusters)
            return ;;
    esac
    local method="" word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case $word in
            binary | continuous | cluster-binary | cluster-continuous) method=$word ;;
        esac
    done
    if [[ -z $method && $cur != -* ]]; then
        COMPREPLY=($(compgen -W "binary continuous cluster-binary cluster-continuous" -- "$cur"))
        return
    fi
    local options="--power --sig --quantiles --round --format --explain --help -h --version "
    case $method in
        binary) options+="--control --intervention --n " ;;
        continuous) options+="--difference --sd --n " ;;
        cluster-binary) options+="--control --intervention --cluster-size --icc --clusters " ;;
        cluster-continuous) options+="--difference --sd --cluster-size --icc --clusters " ;;
        *) options+="--control --intervention --difference --sd --cluster-size --icc --n --clusters " ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
}
complete -F _vantorel_cli vantorel-cli
